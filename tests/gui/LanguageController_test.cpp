/*
 * Checks that TLanguageController translates the window it is attached to from registered language
 * files, and that it restores the designed English texts when the language goes back to 1033.
 * SmallWindow builds a few controls that carry the names the language data uses. Each test
 * registers a file, selects a language through LanguageManager and attaches a controller, either
 * before or after the switch, then compares texts, tips, items, properties and signal counts. The
 * last tests run the whole StartUp and ShutDown with the shipped files, and check that the
 * options, password and progress dialogs follow the main window's language. cleanup switches back
 * to 1033 so that every test begins in English.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "../TestFolder.h"
#include "GuiTestBase.h"
#include "app/InitFinal.h"
#include "i18n/LangData.h"
#include "i18n/LanguageManager.h"
#include "ui/ChangeMainPassFormUnit.h"
#include "ui/LanguageController.h"
#include "ui/MainPassFormUnit.h"
#include "ui/OperationPassFormUnit.h"
#include "ui/OptionsFormUnit.h"
#include "wizard/ProgressDlgUnit.h"

namespace {

using vantrel::LanguageManager;
using vantrel::TLanguageController;

// A few of the main window's controls, named as the language data names them, with their
// designed English texts; nested in a group box as real pages nest them.
struct SmallWindow {
    // Declared first, so it is built before the controls and destroyed after them. The controls
    // start without a parent and become its children through the layouts, so the window deletes
    // them.
    QWidget window;
    QLabel* label1 = new QLabel(QStringLiteral("What would you like to do?"));
    QLabel* label9 = new QLabel(QStringLiteral("Enter password:"));
    // A text made only of digits. The filter test shows that such a text is stored as designed
    // only when the settings let digits pass.
    QLabel* filesLabel = new QLabel(QStringLiteral("12"));
    // A rich-text anchor. The checks below show that the <link> marks in a translation turn into
    // this anchor, href included.
    QLabel* link = new QLabel(QStringLiteral("<a href=\"change\">Change Main Password...</a>"));
    QPushButton* next = new QPushButton(QStringLiteral("Next"));
    QPushButton* help = new QPushButton(QStringLiteral("Help"));
    QComboBox* shred = new QComboBox;
    QListWidget* operations = new QListWidget;
    // A plain QObject, not a widget. Its dynamic properties filter and title are translated like
    // texts, and it is a child of the window from the start.
    QObject* passwordDialog = new QObject(&window);

    SmallWindow() {
        // The object name is the section the controller reads, so MainForm selects the file's
        // [MainForm] lines.
        window.setObjectName(QStringLiteral("MainForm"));
        window.setWindowTitle(QStringLiteral("Vantrel"));
        // Label9 sits one level deeper, inside a group box, so the tests also show that nested
        // controls are reached.
        auto* group = new QGroupBox;
        auto* inGroup = new QVBoxLayout(group);
        inGroup->addWidget(label9);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w :
             std::initializer_list<QWidget*>{label1, group, filesLabel, link, next, help, shred, operations})
            layout->addWidget(w);
        const auto name = [](QObject* o, const char* n) { o->setObjectName(QLatin1String(n)); };
        name(label1, "Label1");
        name(label9, "Label9");
        name(filesLabel, "FilesLabel");
        name(link, "ChangeMainPassLabel2");
        name(next, "NextButton");
        name(help, "HelpButton");
        name(shred, "ShredAlgorithmComboBox");
        name(operations, "OperationsListBox");
        name(passwordDialog, "PasswordOpenDialog");
        // Set equal to the caption, so a test can see that the accessible name is translated along
        // with it.
        label1->setAccessibleName(label1->text());
        next->setToolTip(QStringLiteral("Show next step"));
        next->setStatusTip(QStringLiteral("Show next step"));
        help->setToolTip(QStringLiteral("Show Help file"));
        // There are three designed schemes but the foreign file names only two, so the third shows
        // what an item without a translation keeps.
        shred->addItems({QStringLiteral("Quick shred by filling with zero's"),
                         QStringLiteral("Fast shred, space filled by random characters"),
                         QStringLiteral("Anti-software recovery tools")});
        operations->addItems({QStringLiteral("Encrypt"), QStringLiteral("Decrypt"), QStringLiteral("Shred"),
                              QStringLiteral("Hide"), QStringLiteral("Show")});
        // Only filter has a translation in the foreign file (key 43), so title shows a property
        // that stays in English.
        passwordDialog->setProperty("filter", QStringLiteral("Text files (*.TXT)|*.txt| All files|*.*"));
        passwordDialog->setProperty("title", QStringLiteral("Choose file which content will be used as password"));
    }
};

// Puts the UTF-16 little-endian byte-order mark first, then appends the string's UTF-16 code units
// byte for byte, two bytes per unit. For example, "A" becomes FF FE 41 00 on a little-endian
// machine.
QByteArray Utf16File(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Written by someone else: UTF-16, comments, odd lines, the section given twice.
const QString ForeignFile = QStringLiteral(
    "; Deutsch, von Hand geschrieben\r\n"
    "LANGID=1031\r\n"
    "[MainForm]\r\n"
    "1=Vantrel (Deutsch)\r\n"
    "10=Weiter\r\n"
    "9=Zum nächsten Schritt|Geht zum nächsten Schritt des Assistenten\r\n"
    "[abc\r\n"
    "14=Was möchten Sie tun?\r\n"
    "[Options]\r\n"
    "18=gehört nicht zum Hauptfenster\r\n"
    "[ mainform ]\r\n"
    "36=Schnell: Nullen\\nSchnell: Zufall\r\n"
    "35=Schnell: Zufall\r\n"
    "17=Verschlüsseln\\nEntschlüsseln\\nVernichten\\nVerbergen\\nEinblenden\r\n"
    "39=Das <link>Hauptpasswort</link> ändern\r\n"
    "43=Textdateien (*.txt)|*.txt|Alle Dateien|*.*\r\n"
    "18=Passwort:\r\n");

// init gives each test a fresh TestFolder for the files it writes. cleanup returns to 1033 before
// that folder is removed.
class LanguageControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vantrel::test::TestFolder> dir_;

    void UseForeignFile() {
        const std::string file = dir_->File("foreign.lng");
        // toStdString keeps every byte of the array, including the zero bytes of the UTF-16 text.
        dir_->Write("foreign.lng", Utf16File(ForeignFile).toStdString());
        QVERIFY(LanguageManager().RegisterLanguageFile(file));
    }

private slots:
    void init() { dir_ = std::make_unique<vantrel::test::TestFolder>(); }
    void cleanup() {
        // The tests that attach a controller before switching expect the window to start in
        // English, so each test ends back in 1033.
        LanguageManager().SetLanguage(1033);
        dir_.reset();
    }

    void WindowLoadedInALanguageShowsItsTextsAndTheDesignedEnglishForTheRest() {
        UseForeignFile();
        // The language is set before the controller exists, so the controller must translate at
        // construction.
        LanguageManager().SetLanguage(1031);
        SmallWindow w;
        auto* controller = new TLanguageController(&w.window);
        // The section name comes from the window's object name.
        QCOMPARE(controller->SectionName(), QStringLiteral("MainForm"));

        QCOMPARE(w.window.windowTitle(), QStringLiteral("Vantrel (Deutsch)"));
        // Key 14 follows the unclosed [abc line and still applies, so that line leaves the current
        // section as it was.
        QCOMPARE(w.label1->text(), QStringLiteral("Was möchten Sie tun?"));
        QCOMPARE(w.label1->accessibleName(), QStringLiteral("Was möchten Sie tun?"));
        // This is the second 18= line, under "[ mainform ]". The repeated section, written with
        // blanks and in lower case, still counts as MainForm, while the 18= under [Options] is
        // passed over.
        QCOMPARE(w.label9->text(), QStringLiteral("Passwort:"));
        QCOMPARE(w.next->text(), QStringLiteral("Weiter"));
        // Key 9 holds two texts joined by a bar: the part before it becomes the tooltip, the part
        // after it the status tip.
        QCOMPARE(w.next->toolTip(), QStringLiteral("Zum nächsten Schritt"));
        QCOMPARE(w.next->statusTip(), QStringLiteral("Geht zum nächsten Schritt des Assistenten"));
        // HelpButton has no line in the file, so its caption and tooltip keep the design.
        QCOMPARE(w.help->text(), QStringLiteral("Help"));
        QCOMPARE(w.help->toolTip(), QStringLiteral("Show Help file"));
        // A digits-only caption is left alone under the default settings.
        QCOMPARE(w.filesLabel->text(), QStringLiteral("12"));

        // Two of three schemes named; the third keeps its English name, and Text picked the
        // item of that text.
        QCOMPARE(w.shred->count(), 3);
        // Key 36 separates items with \n, written \\n in the source, and each part replaces the
        // item at its position.
        QCOMPARE(w.shred->itemText(0), QStringLiteral("Schnell: Nullen"));
        QCOMPARE(w.shred->itemText(2), QStringLiteral("Anti-software recovery tools"));
        QCOMPARE(w.shred->currentIndex(), 1);
        // Key 17 lists all five operations, so the last item is translated too.
        QCOMPARE(w.operations->item(4)->text(), QStringLiteral("Einblenden"));

        // The <link> marks in key 39 become the designed anchor, and the label is switched to rich
        // text so the anchor renders.
        QCOMPARE(w.link->text(), QStringLiteral("Das <a href=\"change\">Hauptpasswort</a> ändern"));
        QCOMPARE(w.link->textFormat(), Qt::RichText);

        // The filter comes from key 43, with its bar-separated pattern kept as written.
        QCOMPARE(w.passwordDialog->property("filter").toString(),
                 QStringLiteral("Textdateien (*.txt)|*.txt|Alle Dateien|*.*"));
        QCOMPARE(w.passwordDialog->property("title").toString(),
                 QStringLiteral("Choose file which content will be used as password"));
    }

    void SwitchingBackRestoresTheDesignedTexts() {
        UseForeignFile();
        SmallWindow w;
        // Attached while the window is still English, the controller records the designed texts
        // now and translates on each later switch.
        auto* controller = new TLanguageController(&w.window);
        // Each SetLanguage below raises both signals once, which gives the counts of 2.
        QSignalSpy changing(controller, &TLanguageController::OnLanguageChanging);
        QSignalSpy changed(controller, &TLanguageController::OnLanguageChanged);

        LanguageManager().SetLanguage(1031);
        QCOMPARE(w.next->text(), QStringLiteral("Weiter"));
        w.filesLabel->setText(QStringLiteral("34"));  // set by the program, not designed
        LanguageManager().SetLanguage(1033);

        QCOMPARE(changing.count(), 2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Vantrel"));
        QCOMPARE(w.next->text(), QStringLiteral("Next"));
        QCOMPARE(w.next->statusTip(), QStringLiteral("Show next step"));
        QCOMPARE(w.label1->accessibleName(), QStringLiteral("What would you like to do?"));
        QCOMPARE(w.shred->itemText(0), QStringLiteral("Quick shred by filling with zero's"));
        // Back in English, the combo returns to its designed first item, not to the index chosen
        // in German.
        QCOMPARE(w.shred->currentIndex(), 0);
        QCOMPARE(w.link->text(), QStringLiteral("<a href=\"change\">Change Main Password...</a>"));
        // The program's value stays because the default settings did not store the digits-only 12
        // as designed, so nothing overwrites it.
        QCOMPARE(w.filesLabel->text(), QStringLiteral("34"));
    }

    void FiltersDecideWhichDesignedTextsAreKept() {
        UseForeignFile();
        SmallWindow w;
        TLanguageController::Settings settings;
        // The pattern *.hint keeps the tooltip out of translation, as the first check shows.
        settings.IgnoreList = QStringList{QStringLiteral("*.hint")};
        settings.options = TLanguageController::lcoIgnoreEmptyProps;  // digits pass, emptiness does not
        // Owned by the window, so the pointer is not kept. The controller acts on its own when the
        // language changes.
        new TLanguageController(&w.window, vantrel::MainFormLangData(), settings);

        LanguageManager().SetLanguage(1031);
        QCOMPARE(w.next->toolTip(), QStringLiteral("Show next step"));
        w.filesLabel->setText(QStringLiteral("34"));
        LanguageManager().SetLanguage(1033);
        // With digits allowed to pass, the designed 12 was stored, and it now replaces the
        // program's 34.
        QCOMPARE(w.filesLabel->text(), QStringLiteral("12"));
    }

    void ALinkWithoutMarksInItsTranslationStaysALink() {
        // UTF-8 with a byte-order mark and LF line ends, unlike the UTF-16 CRLF foreign file. Key
        // 39 here has no <link> marks.
        dir_->Write("plain.lng", "\xEF\xBB\xBFLANGID=1049\n[MainForm]\n39=Сменить пароль\n");
        QVERIFY(LanguageManager().RegisterLanguageFile(dir_->File("plain.lng")));
        LanguageManager().SetLanguage(1049);
        SmallWindow w;
        new TLanguageController(&w.window);
        // With no marks, the whole translation goes inside the designed anchor.
        QCOMPARE(w.link->text(), QStringLiteral("<a href=\"change\">Сменить пароль</a>"));
    }

    void WholeStartInGermanTranslatesTheWindowFromTheShippedFile() {
        // StartUp reads LanguageID from this options file, so the program starts in 1031 with the
        // shipped German file loaded.
        dir_->Write("Vantrel/options.ini", "[Options]\nLanguageID=1031\n");
        vantrel::StartUp();
        SmallWindow w;
        new TLanguageController(&w.window);
        // LangConstant reads from the same loaded language, so a constant used in code and the
        // window agree.
        QCOMPARE(QString::fromStdString(vantrel::LangConstant("Next_")), QStringLiteral("Weiter"));
        QCOMPARE(w.next->text(), QStringLiteral("Weiter"));
        QCOMPARE(w.label1->text(), QStringLiteral("Was möchten Sie tun?"));
        QCOMPARE(w.operations->item(0)->text(), QStringLiteral("Verschlüsseln"));
        // The shipped German text for key 39 differs from the foreign file's, and all of it lands
        // inside the anchor.
        QCOMPARE(w.link->text(), QStringLiteral("<a href=\"change\">Hauptpasswort ändern …</a>"));
        // The program is shut down before the choices are read, and they are still listed
        // afterwards.
        vantrel::ShutDown();

        // The choice the options dialog offers: English first, then the shipped languages.
        const auto choices = vantrel::LanguageChoices();
        // At least three, which leaves room for more shipped languages. Only the first three
        // positions are fixed.
        QVERIFY(choices.size() >= 3);
        QCOMPARE(choices[0], std::make_pair(1033, QStringLiteral("English")));
        QCOMPARE(choices[1], std::make_pair(1031, QStringLiteral("Deutsch")));
        QCOMPARE(choices[2], std::make_pair(1049, QStringLiteral("Русский")));
    }

    // The dialogs speak the main window's language, from the same files; a file without their
    // sections leaves them in English. Each row: the options dialog's title and its
    // integration box, the titles of the three password dialogs, the progress window's first group.
    void DialogsSpeakTheLanguageOfTheMainWindow_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("shipped");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("German") << 1031 << true
                                << QStringList{QStringLiteral("Einstellungen"),
                                               QStringLiteral("Vantrel ins Kontextmenü des Dateimanagers &einbinden"),
                                               QStringLiteral("Hauptpasswort eingeben"),
                                               QStringLiteral("Neues Hauptpasswort festlegen"),
                                               QStringLiteral("Richtiges Passwort eingeben"),
                                               QStringLiteral("Aktuelle Datei")};
        QTest::newRow("Russian") << 1049 << true
                                 << QStringList{
                                        QStringLiteral("Настройки"),
                                        QStringLiteral("&Встроить Vantrel в контекстное меню файлового менеджера"),
                                        QStringLiteral("Главный пароль"),
                                        QStringLiteral("Новый главный пароль"),
                                        QStringLiteral("Введите правильный пароль"),
                                        QStringLiteral("Текущий файл")};
        // The same 1031 as the German row, but taken from the foreign file, so every text stays
        // English and only the source differs.
        QTest::newRow("a file without the dialogs' sections")
            << 1031 << false
            << QStringList{QStringLiteral("Options"),
                           QStringLiteral("&Integrate Vantrel into shell"),
                           QStringLiteral("Enter Main Password"),
                           QStringLiteral("Set New Main Password"),
                           QStringLiteral("Enter valid password"),
                           QStringLiteral("Current file")};
    }
    void DialogsSpeakTheLanguageOfTheMainWindow() {
        QFETCH(int, language);
        QFETCH(bool, shipped);
        QFETCH(QStringList, texts);
        // Shipped rows start the whole program with that language. The other row registers the
        // foreign file and switches directly.
        if (shipped) {
            dir_->Write("Vantrel/options.ini", "[Options]\nLanguageID=" + std::to_string(language) + "\n");
            vantrel::StartUp();
        } else {
            UseForeignFile();
            LanguageManager().SetLanguage(language);
        }
        {
            // Built in their own block, so the dialogs are destroyed before ShutDown runs.
            vantrel::TOptionsForm options;
            vantrel::TMainPassForm mainPass;
            vantrel::TChangeMainPassForm changeMainPass;
            vantrel::TOperationPassForm operationPass;
            // Built with no parent, like the other dialogs here.
            vantrel::TProgressForm progress(nullptr);
            auto* integrate = options.findChild<QAbstractButton*>(QStringLiteral("IntegrateCheckBox"));
            auto* currentFile = progress.findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
            // Both controls are used below, so a missing name ends the row here.
            QVERIFY(integrate && currentFile);
            const QStringList shown{options.windowTitle(),        integrate->text(),           mainPass.windowTitle(),
                                    changeMainPass.windowTitle(), operationPass.windowTitle(), currentFile->title()};
            QCOMPARE(shown, texts);
            // What a reader hears follows the caption.
            QCOMPARE(integrate->accessibleName(), QString(texts[1]).remove(u'&'));
            // A translated link keeps the look it was designed with.
            auto* productInformation = options.findChild<QLabel*>(QStringLiteral("Label6"));
            QVERIFY(productInformation && productInformation->text().contains(QStringLiteral("font-weight:bold")));
            // The longer texts wrap within the dialog, which grows to hold them.
            options.ShellEntriesPresent = [] { return false; };
            options.ShowGeneralPage();
            // Sizes settle only once the dialog is shown, so clipping is measured after it is
            // exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&options));
            const QStringList clipped = vantrel::test::ClippedControls(options);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u' ')));
        }
        // Only the shipped rows started the program, so only they shut it down.
        if (shipped) vantrel::ShutDown();
    }
};

}  // namespace

// Runs every slot with a QApplication, which the widgets need. The .moc include supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(LanguageControllerTest)
#include "LanguageController_test.moc"
