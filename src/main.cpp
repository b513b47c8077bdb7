#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/AppFolders.h"
#include "app/InitFinal.h"
#include "base/PrintableText.h"
#include "platform/Hardening.h"
#include "platform/InstanceSlot.h"
#include "shell/ContextMenuExtActivator.h"
#include "ui/Display.h"
#include "ui/QtText.h"
#include "wizard/ProgramWindows.h"

namespace {

void ShowError(const std::string& raw) {
    const std::string message = vantrel::PrintableMessage(raw);  // a file name's controls, escaped
    std::fprintf(stderr, "%s: %s\n", std::string(vantrel::ProductName).c_str(), message.c_str());
    if (vantrel::DisplayAvailable() && QApplication::instance())
        QMessageBox::critical(nullptr, vantrel::ToQString(vantrel::ProductName), vantrel::ToQString(message));
}

// An exception escaping an event handler is shown and the program goes on, instead of
// unwinding through the toolkit.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ShowError(e.what());
        } catch (...) {
            ShowError("Unknown error");
        }
        return false;
    }
};

constexpr const char* kUsage = R"(usage: vantrel [-debug] [/encrypt | /decrypt | /shred | /hide]
       vantrel [-debug] /activate | /deactivate
       vantrel --help | -h | --version

Without a switch the main window opens on its list of operations.
  /encrypt, /decrypt, /shred, /hide
              open that wizard for the paths the file manager's entry wrote into the
              list file "todo" in the data folder; the program ends with the run
  /activate   add Vantrel's entries to the file managers' context menus, then end
  /deactivate remove them again, then end
  -debug      write a debug log (vantrel.log) into the data folder
  --help, -h  show this text and end
  --version   show the version and end
)";

// "--help" and "--version" answer on the terminal before anything else starts, so they work
// without a display and touch no data folder. Returns the exit status when one of them was given.
std::optional<int> AnswerInformationSwitches(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return EXIT_SUCCESS;
        }
        if (arg == "--version") {
            std::printf("vantrel %s\n", VANTREL_VERSION);
            return EXIT_SUCCESS;
        }
    }
    return std::nullopt;
}

// VANTREL_QUIT_AFTER_MS=n closes the main window n milliseconds after the event loop started,
// so that a start-up smoke test ends by itself. Unset, nothing happens.
void CloseAfterDelayIfAsked(QWidget& mainWindow) {
    const char* delay = std::getenv("VANTREL_QUIT_AFTER_MS");
    if (!delay || !*delay) return;
    QTimer::singleShot(std::atoi(delay), &mainWindow, &QWidget::close);
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerInformationSwitches(argc, argv)) return *answered;
    // Before anything is typed or read: passwords and decrypted text never reach a core file.
    vantrel::HardenProcess();
    try {
        vantrel::StartUp();
    } catch (const std::exception& e) {
        // The toolkit is brought up only now, and only to show the message.
        std::optional<QApplication> app;
        if (vantrel::DisplayAvailable()) app.emplace(argc, argv);
        ShowError(std::string("Start-up failed: ") + e.what());
        return EXIT_FAILURE;
    }

    // "/activate" and "/deactivate" left a quit request: the run ends before any window or
    // toolkit exists, so it needs no display (the options dialog starts it hidden) and no
    // platform plugin beyond the desktop's.
    if (vantrel::IsQuitRequested()) {
        try {
            vantrel::ShutDown();
        } catch (const std::exception& e) {
            ShowError(std::string("Shutdown failed: ") + e.what());
            return EXIT_FAILURE;
        }
        return EXIT_SUCCESS;
    }

    int result = EXIT_SUCCESS;
    {
        TApplication app(argc, argv);
        QApplication::setApplicationName(vantrel::ToQString(vantrel::ProductName));
        // Matches the windows to the desktop entry, and so to its icon in the task bar.
        QGuiApplication::setDesktopFileName(QStringLiteral("com.halcorne.Vantrel"));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.halcorne.Vantrel")));

        vantrel::TProgramWindows windows;
        vantrel::TMainForm& mainForm = windows.mainForm;
        // A window opened while others of the program are open (a hand-over from the file
        // manager) stands beside them rather than on top; the place is held while this runs.
        const vantrel::TInstanceSlot place(vantrel::GetDataFolder(), "window");
        mainForm.CascadeAfter(place.Index());

        // Its first activation asks for a main password when none is stored, then runs the
        // command-line activation.
        mainForm.show();
        // Without a window manager (a bare X server) nothing would ever activate the window.
        mainForm.activateWindow();
        CloseAfterDelayIfAsked(mainForm);

        result = app.exec();
        // However the loop ended, no worker may outlive the registries ShutDown releases.
        windows.wizards.PrepareQuit();

        try {
            vantrel::ShutDown();
        } catch (const std::exception& e) {
            ShowError(std::string("Shutdown failed: ") + e.what());
            result = EXIT_FAILURE;
        }
    }
    return result;
}
