/*
 * Implements the vantrel-cli commands. Run parses the arguments into Options, sets up the cipher
 * and wiping-scheme registries for the configured language, and passes the Options to Dispatch,
 * which picks the command. Encrypt, decrypt, shred and hide build an operation and run it on a
 * worker through TTerminalHost, which draws progress and turns the outcome into an exit status.
 * Show works item by item itself, and the listings write straight to the context's out stream.
 * Hide, show and hidden load the store of hidden items first and release it on the way out, and
 * usage errors travel as UsageError up to Run.
 */
#include "cli/CliMain.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/PrintableText.h"
#include "cli/TerminalHost.h"
#include "crypto/Sha1.h"
#include "encryption/CryptoAlgorithms.h"
#include "hide/HiddenConfig.h"
#include "hide/MainPassword.h"
#include "i18n/LangConstants.h"
#include "i18n/LanguageManager.h"
#include "i18n/MessageFormat.h"
#include "operations/Operations.h"
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "shred/ShredAlgorithms.h"
#include "shred/ShredStorage.h"

namespace vantrel::cli {

namespace {

// Printed on its own for --help, and after the message for any usage error.
constexpr const char* kUsage = R"(usage:
  vantrel-cli encrypt [-a|--algorithm TAG|POSITION] [--delete-source] [--password-file FILE|--key-file FILE] [-j|--jobs N] PATH...
  vantrel-cli decrypt [--delete-source] [--password-file FILE|--key-file FILE] [-j|--jobs N] PATH...
  vantrel-cli algorithms     one line per algorithm: position, tag, name, description
  vantrel-cli selftest       the self-test of every cipher and of SHA-1
  vantrel-cli shred [-s|--scheme POSITION|CLASS] [-y|--yes] [-j|--jobs N] PATH...   default scheme 0
  vantrel-cli schemes        one line per wiping scheme: position, class, name, description
  vantrel-cli hide [--password-file FILE] PATH...              files, folders, or a drive's mount path
  vantrel-cli show [--password-file FILE] (INDEX... | --all)
  vantrel-cli hidden         index, type and path of every hidden item
  vantrel-cli --help | --version

For encrypt, decrypt and shred a folder stands for every file under it, and --jobs works
on N files at once (default: one per processor core), each complete or nothing. Without
--password-file (the file's first line) or --key-file (every line of the file, each
followed by CR LF, as the window's "..." button loads it) the password is asked on the terminal; hide and show ask for the main
password (the first one given becomes it). Ctrl-C cancels a run: no partial output stays.
Before shredding, files on storage where overwriting in place does not reach earlier
copies of the data (btrfs, ZFS, F2FS, NILFS, solid-state drives, tmpfs, overlays) are
named once per file system or device, and the run goes on only when confirmed: y on
the terminal, or --yes; without a terminal and --yes nothing is shredded.
Exit status: 0 every file done, 1 a file failed or was skipped, 2 usage error.
)";

// Thrown for a bad command line; Run turns it into exit status 2 with the usage text, while other
// exceptions give 1.
struct UsageError {
    std::string text;
};

// The parsed command line; paths holds the positional arguments, which for show are indexes rather
// than paths.
struct Options {
    std::string command;
    std::optional<std::string> algorithm;
    std::optional<std::string> passwordFile;
    std::optional<std::string> keyFile;
    std::optional<std::string> scheme;
    bool deleteSource = false;
    bool all = false;
    bool yes = false;
    unsigned jobs = 0;  // 0: one per processor core
    std::vector<std::string> paths;
};

// How many files at once: a whole number from 1 to 256.
unsigned JobsOf(const std::string& spec) {
    // At most three digits keeps stoi from overflowing before the range test: "0999" fails on
    // length, "999" passes the length check but exceeds 256, and "8" gives 8.
    if (spec.empty() || spec.size() > 3 || spec.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(spec) < 1 || std::stoi(spec) > 256)
        throw UsageError{"--jobs needs a number from 1 to 256, not " + spec};
    return unsigned(std::stoi(spec));
}

// hardware_concurrency may return 0 when it cannot tell, hence the floor of one.
unsigned LanesOf(const Options& o) {
    if (o.jobs > 0) return o.jobs;
    return std::max(1u, std::thread::hardware_concurrency());
}

Options Parse(const std::vector<std::string>& args) {
    Options o;
    const std::size_t argc = args.size();
    if (argc < 1) throw UsageError{"no command given"};
    o.command = args[0];
    // Each option is accepted only with the commands that use it; with any other command it
    // reaches the unknown-option error.
    for (std::size_t i = 1; i < argc; ++i) {
        const std::string a = args[i];
        // Takes the next argument as this option's value and moves i past it, so that value is
        // never read as a path or an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        // Everything after -- is a path, even when it begins with a dash.
        if (a == "--") {
            for (++i; i < argc; ++i) o.paths.push_back(args[i]);
        } else if ((a == "-a" || a == "--algorithm") && o.command == "encrypt") {
            o.algorithm = value();
        } else if ((a == "-s" || a == "--scheme") && o.command == "shred") {
            o.scheme = value();
        } else if ((a == "-y" || a == "--yes") && o.command == "shred") {
            o.yes = true;
        } else if (a == "--all" && o.command == "show") {
            o.all = true;
        } else if (a == "--password-file" &&
                   (o.command == "encrypt" || o.command == "decrypt" || o.command == "hide" || o.command == "show")) {
            o.passwordFile = value();
        } else if (a == "--key-file" && (o.command == "encrypt" || o.command == "decrypt")) {
            o.keyFile = value();
        } else if ((a == "-j" || a == "--jobs") &&
                   (o.command == "encrypt" || o.command == "decrypt" || o.command == "shred")) {
            o.jobs = JobsOf(value());
        } else if (a == "--delete-source" && (o.command == "encrypt" || o.command == "decrypt")) {
            o.deleteSource = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option " + a};
        } else {
            // A lone "-" also arrives here and is kept as a path.
            o.paths.push_back(a);
        }
    }
    // Each of the two files is a complete source of the password, so giving both is a usage error.
    if (o.passwordFile && o.keyFile) throw UsageError{"--password-file and --key-file exclude each other"};
    // The engine takes full paths, as the file manager hands them over; a relative path
    // would also be recorded as such by hide.
    if (o.command != "show")
        for (auto& p : o.paths) p = FullPath(p);
    return o;
}

// A decimal position below count, or nothing.
std::optional<int> PositionIn(const std::string& spec, int count) {
    // Three digits at most, so stoi cannot overflow. With count 12, "11" gives 11 and "12" gives
    // nothing.
    if (spec.empty() || spec.size() > 3 || spec.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int p = std::stoi(spec);
    return p < count ? std::optional<int>(p) : std::nullopt;
}

// A spec of digits is tried as a position first; only a three-character spec that is no valid
// position is looked up as a tag.
int AlgorithmPositionOf(const std::string& spec) {
    if (auto p = PositionIn(spec, AlgorithmCount())) return *p;
    if (spec.size() == 3)
        if (auto* a = FindAlgorithmByTag(reinterpret_cast<const std::uint8_t*>(spec.data())))
            return AlgorithmPosition(*a);
    throw UsageError{"unknown algorithm " + spec + " (see vantrel-cli algorithms)"};
}

// Either a position or the scheme's class name, compared exactly.
int SchemePositionOf(const std::string& spec) {
    const int count = int(ShredAlgorithmList.size());
    if (auto p = PositionIn(spec, count)) return *p;
    for (int i = 0; i < count; ++i)
        if (spec == ShredAlgorithmList[std::size_t(i)]->ClassName()) return i;
    throw UsageError{"unknown scheme " + spec + " (see vantrel-cli schemes)"};
}

// The first line of a password file, without its line end; nothing when it cannot be read. A
// pipe does (--password-file <(...)), so the file is read as a stream, its name as UTF-8 on
// every system.
std::optional<std::string> FirstLineOf(const std::string& path) {
    // The stream reads through a buffer of ours, wiped afterwards; the line has room for any
    // password a person types, so it is not reallocated on the way.
    char buffer[4096];
    std::optional<std::string> line;
    {
        std::ifstream in;
        // The buffer is handed over before open, while the stream has no file attached.
        in.rdbuf()->pubsetbuf(buffer, sizeof buffer);
        // Passed as a u8string so that filesystem::path takes the name as UTF-8 and not in the
        // narrow native encoding.
        in.open(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
        if (in) {
            line.emplace();
            line->reserve(sizeof buffer);
            std::getline(in, *line);
            // A file saved with CR LF line ends leaves no CR on the password.
            if (!line->empty() && line->back() == '\r') line->pop_back();
        }
    }
    // Wiped after the stream's scope has ended, when the stream no longer uses the buffer.
    SecureZero(buffer, sizeof buffer);
    return line;
}

// The password as the user typed it, from the file or the terminal; nothing when it could
// not be had (the reason is printed).
std::optional<std::string> ReadPasswordText(TCliContext& c, const Options& o, bool confirm, const char* prompt) {
    std::optional<std::string> text;
    // The key file comes first; Parse has already refused both files given together.
    if (o.keyFile) {
        try {
            // The key file's lines, each followed by CR LF, together make one password text.
            text = ReadLinesWithCrLf(*o.keyFile);
        } catch (const std::exception& e) {
            c.err << "vantrel-cli: cannot read the key file: " << PrintableMessage(e.what()) << "\n";
            return std::nullopt;
        }
    } else if (o.passwordFile) {
        text = FirstLineOf(*o.passwordFile);
        if (!text) {
            c.err << "vantrel-cli: cannot read the password file " << PrintableName(*o.passwordFile) << "\n";
            return std::nullopt;
        }
    } else {
        // The terminal is asked only when neither file was given.
        text = c.askHidden(prompt);
        if (!text) {
            c.err << "vantrel-cli: no terminal to ask for the password; use --password-file\n";
            return std::nullopt;
        }
        // The second entry is wiped in every case, and the first one as well when the two differ.
        if (confirm) {
            auto again = c.askHidden("Password again: ");
            const bool same = again && *again == *text;
            if (again) SecureZero(again->data(), again->size());
            if (!same) {
                c.err << "vantrel-cli: " << LangConstant("Second_pass_not_equal_first") << "\n";
                SecureZero(text->data(), text->size());
                return std::nullopt;
            }
        }
    }
    return text;
}

// A file password: not empty, and converted to the system's code page as a typed password
// always is.
std::optional<ByteString> ReadPassword(TCliContext& c, const Options& o, bool confirm) {
    // Confirmation is asked only for encryption, since RunCrypt passes encrypt as confirm.
    auto text = ReadPasswordText(c, o, confirm, "Password: ");
    if (!text) return std::nullopt;
    // An empty password is refused, whatever its source.
    if (text->empty()) {
        c.err << "vantrel-cli: " << LangConstant("Enter_password_first") << "\n";
        return std::nullopt;
    }
    // The UTF-8 copy is wiped once the code-page bytes exist.
    ByteString bytes = Utf8ToAnsi(*text);
    SecureZero(text->data(), text->size());
    return bytes;
}

int RunCrypt(TCliContext& c, const Options& o, bool encrypt) {
    if (o.paths.empty()) throw UsageError{"no PATH given"};
    // Only encryption picks an algorithm; without -a the tag BFS is looked up.
    const int position = encrypt ? AlgorithmPositionOf(o.algorithm.value_or("BFS")) : 0;
    auto password = ReadPassword(c, o, encrypt);
    if (!password) return 1;
    std::unique_ptr<TCrypt> op;
    if (encrypt)
        op = MakeEncryption(position, std::move(*password), o.deleteSource);
    else
        op = MakeDecryption(std::move(*password), o.deleteSource);
    // The host may ask for further passwords only when this one came from the terminal and a
    // terminal exists; otherwise a file the password does not open is skipped.
    TTerminalHost host(c, /*mayAskPasswords=*/!o.passwordFile && !o.keyFile && c.haveTerminal);
    // The files are worked on LanesOf at a time; host.Run waits for the worker and returns the
    // exit status.
    auto worker = StartOperation(std::move(op), TSelectionMode::FilesOnly, host, o.paths, {}, LanesOf(o));
    return host.Run(worker);
}

// Where overwriting may not reach earlier copies of the data, the user hears it before the
// run starts, once per file system or device, and the run goes on only when confirmed.
bool ConfirmShredStorage(TCliContext& c, const Options& o) {
    const auto warnings = ShredStorageWarnings(o.paths);
    if (warnings.empty()) return true;
    for (const auto& w : warnings) c.err << "vantrel-cli: " << PrintableMessage(w) << "\n";
    // --yes confirms only after the warnings are printed, so they are shown either way.
    if (o.yes) return true;
    const auto answer = c.askVisible(ShredAnywayQuestion() + " [y/N] ");
    // With no terminal, or with its input ended, there is no answer and nothing is shredded.
    if (!answer) {
        c.err << "vantrel-cli: nothing was shredded; give --yes to shred anyway\n";
        return false;
    }
    // Only y, Y or yes confirms; anything else, an empty line included, declines.
    if (*answer == "y" || *answer == "Y" || *answer == "yes") return true;
    c.err << "vantrel-cli: nothing was shredded\n";
    return false;
}

int RunShred(TCliContext& c, const Options& o) {
    if (o.paths.empty()) throw UsageError{"no PATH given"};
    auto op = std::make_unique<TShred>();
    // The scheme is resolved before the storage check, so an unknown scheme is a usage error
    // before any question is asked.
    op->Scheme = ShredAlgorithmList[std::size_t(SchemePositionOf(o.scheme.value_or("0")))].get();
    if (!ConfirmShredStorage(c, o)) return 1;
    // Shredding needs no password, so the host never asks.
    TTerminalHost host(c, false);
    return host.Run(StartOperation(std::move(op), TSelectionMode::FilesOnly, host, o.paths, {}, LanesOf(o)));
}

// As the hide and show wizards begin: the main password must be proved, or, when none is
// set, the one given becomes it.
bool CheckMainPassword(TCliContext& c, const Options& o) {
    // The warning comes before the password is read: with no password set and a damaged store,
    // whatever is typed is taken as the new main password.
    if (!HiddenItemsStore->HasPassword() && HiddenItemsStore->DamagedCopy())
        c.err << "vantrel-cli: the main password given now becomes the new one, because the record of hidden "
                 "items could not be read\n";
    auto typed = ReadPasswordText(c, o, false, "Main password: ");
    if (!typed) return false;
    // Any result but Wrong lets the command go on.
    const bool ok = ProveMainPassword(*HiddenItemsStore, *typed) != TMainPassResult::Wrong;
    SecureZero(typed->data(), typed->size());
    if (!ok) c.err << "vantrel-cli: " << LangConstant("Wrong_password") << "\n";
    return ok;
}

int RunHide(TCliContext& c, const Options& o) {
    if (o.paths.empty()) throw UsageError{"no PATH given"};
    if (!CheckMainPassword(c, o)) return 1;
    TTerminalHost host(c, false);
    // The store is saved after the run whatever its status.
    const int status = host.Run(StartOperation(std::make_unique<THide>(), TSelectionMode::WholeItems, host, o.paths));
    HiddenItemsStore->Save();
    return status;
}

int RunShow(TCliContext& c, const Options& o) {
    // The items are taken as the user names them now: by the time the password is in, other
    // runs may have shown items and moved the rest to other positions.
    const std::vector<THiddenItem> listed = HiddenItemsStore->Items();
    std::vector<std::size_t> indexes;
    if (o.all) {
        if (!o.paths.empty()) throw UsageError{"--all takes no INDEX"};
        for (std::size_t i = 0; i < listed.size(); ++i) indexes.push_back(i);
    } else {
        if (o.paths.empty()) throw UsageError{"no INDEX given"};
        for (const auto& p : o.paths) {
            // Nine digits at most keeps stoul in range; an index at or past the size of the
            // listing taken above is a usage error.
            if (p.empty() || p.find_first_not_of("0123456789") != std::string::npos || p.size() > 9 ||
                std::stoul(p) >= listed.size())
                throw UsageError{"no hidden item " + p + " (see vantrel-cli hidden)"};
            indexes.push_back(std::stoul(p));
        }
    }
    // Sorted and without duplicates, so an item named twice is shown once, in index order.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // The password is asked only after every index has passed, so a bad index never leads to a
    // prompt.
    if (!CheckMainPassword(c, o)) return 1;
    TShow show;
    int shown = 0, failed = 0;
    for (const std::size_t index : indexes) {
        // One TShow serves every item; its result is reset so that each item's outcome is read on
        // its own.
        show.ResetResult();
        show.Item = listed[index];
        show.ProcessFile(listed[index].FilePath);
        if (show.LastResult() == TItemResult::Done) {
            ++shown;
        } else {
            ++failed;
            c.err << "vantrel-cli: " << show.LastReason() << "\n";
        }
    }
    HiddenItemsStore->Save();
    // Counts only the items shown: three indexes with one failure report 2, with the plural text.
    c.err << show.GetCompletedText() << ": "
          << FormatMessageText(LangConstant(shown >= 2 ? "Files_were" : "File_was"),
                               {std::to_string(shown), show.GetDoneVerb()})
          << "\n";
    return failed ? 1 : 0;
}

int ListHidden(TCliContext& c) {
    const auto items = HiddenItemsStore->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Any type other than folder or drive is listed as file.
        const char* type = items[i].ItemType == hitFolder ? "folder" : items[i].ItemType == hitDrive ? "drive" : "file";
        c.out << i << '\t' << type << '\t' << PrintableName(items[i].FilePath) << '\n';
    }
    return 0;
}

int ListSchemes(TCliContext& c) {
    for (std::size_t i = 0; i < ShredAlgorithmList.size(); ++i) {
        const auto& scheme = *ShredAlgorithmList[i];
        // Tab-separated columns: position, class name, box text and description.
        c.out << i << '\t' << scheme.ClassName() << '\t' << ShredAlgorithmBoxText(int(i)) << '\t'
              << GetShredDescription(scheme) << '\n';
    }
    return 0;
}

int ListAlgorithms(TCliContext& c) {
    for (int i = 0; i < AlgorithmCount(); ++i) {
        const auto& a = AlgorithmAt(i);
        c.out << i << '\t' << a.Tag().View() << '\t' << AlgorithmBoxText(i) << '\t' << GetAlgorithmDescription(a)
              << '\n';
    }
    return 0;
}

int SelfTest(TCliContext& c) {
    bool all = true;
    auto line = [&](const std::string& name, bool ok) {
        c.out << name << '\t' << (ok ? "ok" : "FAILED") << '\n';
        all = all && ok;
    };
    // Runs the self-test of every algorithm position but the last, then SHA-1's; any failure makes
    // the status 1.
    for (int i = 0; i + 1 < AlgorithmCount(); ++i) {
        const auto* cipher = AlgorithmAt(i).Cipher();
        line(cipher->ClassAlgorithm(), cipher->RunSelfTest());
    }
    line(TVC_sha1().ClassAlgorithm(), TVC_sha1().RunSelfTest());
    return all ? 0 : 1;
}

// Commands are matched exactly; an unknown one is a usage error, thrown after the registries are
// set up.
int Dispatch(TCliContext& c, const Options& o) {
    if (o.command == "encrypt") return RunCrypt(c, o, true);
    if (o.command == "decrypt") return RunCrypt(c, o, false);
    if (o.command == "algorithms") return ListAlgorithms(c);
    if (o.command == "selftest") return SelfTest(c);
    if (o.command == "shred") return RunShred(c, o);
    if (o.command == "schemes") return ListSchemes(c);
    if (o.command == "hide" || o.command == "show" || o.command == "hidden") {
        // The store is loaded only for the three commands that use it.
        InitHiddenConfig();
        // A damaged store is reported, with the text DamagedCopy returns, before any of the three
        // commands runs.
        if (const auto aside = HiddenItemsStore->DamagedCopy())
            c.err << "vantrel-cli: " << FormatMessageText(LangConstant("Store_damaged"), {*aside}) << "\n";
        // Released without the save of DoneHiddenConfig: hide and show save after a
        // successful run, and a refused main password must leave the file as it was.
        struct ReleaseStore {
            ~ReleaseStore() { HiddenItemsStore.reset(); }
        } release;
        if (o.command == "hide") return RunHide(c, o);
        if (o.command == "show") return RunShow(c, o);
        return ListHidden(c);
    }
    throw UsageError{"unknown command " + o.command};
}

}  // namespace

int Run(TCliContext& c, const std::vector<std::string>& args) {
    // --help and --version are recognised only as the first argument, before Parse.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        c.out << kUsage;
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        c.out << "vantrel-cli " << VANTREL_VERSION << '\n';
        return 0;
    }
    try {
        const Options o = Parse(args);
        // The language setting is read only after Parse succeeds, so a usage error sets up
        // nothing.
        const int language = LanguageSetting();
        InitCryptoAlgorithms(language);
        InitShredAlgorithms(language);
        // Released on every way out, so a command run in-process leaves no registry behind.
        struct ReleaseRegistries {
            ~ReleaseRegistries() {
                DoneShredAlgorithms();
                DoneCryptoAlgorithms();
            }
        } release;
        return Dispatch(c, o);
    } catch (const UsageError& e) {
        // The registries are already released when a handler runs, because release lives inside
        // the try block and is destroyed during unwinding.
        c.err << "vantrel-cli: " << PrintableMessage(e.text) << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        c.err << "vantrel-cli: " << PrintableMessage(e.what()) << "\n";
        return 1;
    }
}

int Main(int argc, char** argv) {
    // Builds the context from the process console; the prompts ask with echo off for passwords and
    // on for yes or no.
    TCliContext context{ConsoleOut(), ConsoleErr()};
    context.askHidden = [](const std::string& prompt) { return AskConsole(prompt, false); };
    context.askVisible = [](const std::string& prompt) { return AskConsole(prompt, true); };
    context.haveTerminal = HaveConsole();
    context.drawProgress = StderrIsConsole();
    context.takeInterrupt = TakeInterrupt;
    // Installed before any command starts, so a Ctrl-C is recorded for takeInterrupt to report.
    InstallInterruptHandler();
    // argv[0], the program's name, is dropped; with argc 0 the list is empty and Run answers that
    // no command was given.
    return Run(context, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

}  // namespace vantrel::cli
