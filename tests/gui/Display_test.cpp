// Whether the program may show a modal message: it waits for an answer only where someone can
// see it, whatever the platform variables say.

#include <QTest>

#include <optional>

#include "ui/Display.h"

namespace {

#ifdef _WIN32
// Chooses which of the two expected columns each row is checked against.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Sets or removes a variable for the scope, restoring what was there.
class ScopedVariable {
public:
    // A null value unsets the variable, while an empty but non-null one sets it to empty, so rows
    // can tell "unset" from "set to nothing"; the old value is kept only if the variable was set.
    ScopedVariable(const char* name, const QByteArray& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts back the saved value, or unsets the variable when it was not set before, so one row's
    // variables do not leak into the next.
    ~ScopedVariable() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    // Copying is disabled so that only one object restores each variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

}  // namespace

class DisplayTest : public QObject {
    Q_OBJECT

private slots:
    void decidedByPlatformAndDisplay_data() {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<bool>("onPosix");
        QTest::addColumn<bool>("onWindows");
        const QByteArray none;  // null: the variable is not set
        QTest::newRow("offscreen") << QByteArray("offscreen") << QByteArray(":0") << none << false << false;
        QTest::newRow("offscreen with options")
            << QByteArray("offscreen:fontengine=freetype") << QByteArray(":0") << none << false << false;
        QTest::newRow("minimal") << QByteArray("minimal") << none << none << false << false;
        QTest::newRow("xcb on a display") << QByteArray("xcb") << QByteArray(":0") << none << true << true;
        QTest::newRow("X display") << none << QByteArray(":5") << none << true << true;
        QTest::newRow("Wayland display") << none << none << QByteArray("wayland-0") << true << true;
        // Empty DISPLAY and WAYLAND_DISPLAY count as no display off Windows, yet Windows expects a
        // display here as in the next row.
        QTest::newRow("empty display") << none << QByteArray("") << QByteArray("") << false << true;
        QTest::newRow("no display named") << none << none << none << false << true;
    }
    void decidedByPlatformAndDisplay() {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(bool, onPosix);
        QFETCH(bool, onWindows);
        // The three guards are destroyed at the end of the function, restoring the environment
        // after the check.
        const ScopedVariable p("QT_QPA_PLATFORM", platform), d("DISPLAY", display), w("WAYLAND_DISPLAY", wayland);
        QCOMPARE(vantrel::DisplayAvailable(), kWindows ? onWindows : onPosix);
    }
};

QTEST_APPLESS_MAIN(DisplayTest)
#include "Display_test.moc"
