#include "operations/Operations.h"

#include "app/AppFolders.h"
#include "base/PrintableText.h"
#include "hide/HiddenConfig.h"
#include "hide/HideShowRoutines.h"
#include "i18n/LangConstants.h"
#include "i18n/MessageFormat.h"
#include "operations/OperationHost.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/JpegFile.h"
#include "shred/ShredAlgorithms.h"

namespace vantrel {

namespace {

std::vector<std::unique_ptr<TOperation>> g_operationList;
// res/0.jpg to res/4.jpg for the list positions, res/5.jpg to res/9.jpg highlighted.
std::vector<TRgbImage> g_operationImages;

// The three bytes of a file's tag; fewer than three bytes is a read error, as for any
// damaged file.
TCryptoAlgorithm* AlgorithmOfFile(const std::string& fileName) {
    TFileStream in(fileName, TFileMode::Read);
    std::uint8_t tag[3];
    in.ReadBuffer(tag, 3);
    return FindAlgorithmByTag(tag);
}

}  // namespace

void TOperation::Skip(std::string reason, bool tell) {
    if (tell && Host) Host->ShowMessage(reason);
    lastResult_ = TItemResult::Skipped;
    lastReason_ = std::move(reason);
}

void TOperation::Tell(const std::string& text) {
    if (Host) Host->ShowMessage(text);
}

// The output was completed and, with DeleteSource, read back good from the disk. A source
// that changed since it was read (grown, rewritten, replaced by another file or a link) holds
// what the output lacks, so it stays.
void TCrypt::FinishFile(const std::string& fileName, const TCryptFileJob& job, const char* verb) {
    if (!job.notice.empty()) Tell(job.notice);
    if (!DeleteSource) return;
    std::string error;
    switch (DeleteIfUnchanged(fileName, job.source, error)) {
        case TDeleteResult::Deleted: return;
        case TDeleteResult::Changed:
            Skip(PrintableName(fileName) + " changed while it was " + verb + ", so it was not deleted; " +
                 PrintableName(job.output) + " holds it as it was when it was read.");
            return;
        case TDeleteResult::Failed:
            Skip(PrintableName(job.output) + " was written, but " + PrintableName(fileName) +
                 " could not be deleted: " + error + ".");
            return;
    }
}

void TCrypt::CopyTo(TCrypt& lane) const {
    lane.CryptoAlgorithm = CryptoAlgorithm;
    lane.PasswordBytes = PasswordBytes;
    lane.DeleteSource = DeleteSource;
    lane.Outputs = Outputs;
}

std::unique_ptr<TOperation> TEncrypt::NewLane() const {
    auto lane = std::make_unique<TEncrypt>(Name, Description);
    CopyTo(*lane);
    return lane;
}

std::unique_ptr<TOperation> TDecrypt::NewLane() const {
    auto lane = std::make_unique<TDecrypt>(Name, Description);
    CopyTo(*lane);
    return lane;
}

void TEncrypt::ProcessFile(const std::string& fileName) {
    TCryptFileJob job{Outputs.get(), DeleteSource};
    TCryptoResult result;
    try {
        result =
            CryptoAlgorithm->EncryptFile(fileName, PasswordBytes, OnCancelQuery, OnProgress, OnPasswordQuery, &job);
    } catch (const ERefusedFile& e) {
        Skip(e.what());
        return;
    }
    if (result == TCryptoResult::Cancelled) return Stop();
    FinishFile(fileName, job, "being encrypted");
}
std::string TEncrypt::GetCompletedText() const { return LangConstant("Encryption_completed"); }
std::string TEncrypt::GetDoneVerb() const { return LangConstant("encrypted"); }

void TDecrypt::ProcessFile(const std::string& fileName) {
    // A folder run lists what the folder held; what this run put there is not taken in.
    if (Outputs->Contains(fileName)) {
        Skip(PrintableName(fileName) + " was written by this run; it was not decrypted again.");
        return;
    }
    CryptoAlgorithm = AlgorithmOfFile(fileName);
    if (!CryptoAlgorithm) {
        Skip(FormatMessageText(LangConstant("Encryption_algo_not_found"), {fileName}));
        return;
    }
    // A password typed for this file is tried first on the files that follow.
    const TCryptoPasswordQuery query = [this](const std::string& name, ByteString& password) {
        if (!OnPasswordQuery || !OnPasswordQuery(name, password)) return false;
        PasswordBytes = password;
        return true;
    };
    TCryptFileJob job{Outputs.get(), DeleteSource};
    TCryptoResult result;
    try {
        result = CryptoAlgorithm->DecryptFile(fileName, PasswordBytes, OnCancelQuery, OnProgress, query, &job);
    } catch (const ERefusedFile& e) {
        Skip(e.what());
        return;
    }
    if (result == TCryptoResult::GivenUp)
        return Skip("The password does not open " + PrintableName(fileName) + "; it was left alone.", false);
    if (result == TCryptoResult::Cancelled) return Stop();
    FinishFile(fileName, job, "being decrypted");
}
std::string TDecrypt::GetCompletedText() const { return LangConstant("Decryption_completed"); }
std::string TDecrypt::GetDoneVerb() const { return LangConstant("decrypted"); }

// A link has no content to overwrite, and removing it would pass for a shred while the file
// it points to stays readable: it is left as it is and said so.
void TShred::ProcessFile(const std::string& fileName) {
    if (PathKindOf(fileName) == TPathKind::Link) {
        Skip(PrintableName(fileName) +
             " is a link; the file it points to was not shredded and the link was left alone.");
        return;
    }
    if (Scheme->ShredFile(fileName, OnCancelQuery, OnProgress)) return;
    if (OnCancelQuery && OnCancelQuery())
        Stop();
    else
        Skip(PrintableName(fileName) + " was overwritten but could not be deleted.");
}
std::unique_ptr<TOperation> TShred::NewLane() const {
    auto lane = std::make_unique<TShred>(Name, Description);
    lane->Scheme = Scheme;
    return lane;
}
std::string TShred::GetCompletedText() const { return LangConstant("Shredding_completed"); }
std::string TShred::GetDoneVerb() const { return LangConstant("shredded"); }

// A drive is a path the platform knows as a drive's mount path (a folder ticked in the tree
// arrives without a trailing separator and is hidden and recorded as a file, as on Windows;
// only a path ending in the separator is recorded as a folder). A path the store cannot
// hold whole could never be shown again, so it is not hidden.
void THide::ProcessFile(const std::string& path) {
    if (path.empty()) return;
    const bool drive = IsDriveRoot(path);
    const std::string recorded = drive ? DriveRootPath(path) : path;
    if (!THiddenConfig::CanStore(recorded)) {
        Skip(PrintableName(path) + " cannot be recorded (a path with a line break or longer than " +
             std::to_string(THiddenConfig::kMaxPathUnits) + " characters), so it was not hidden.");
        return;
    }
    try {
        if (drive)
            HideDrive(recorded);
        else if (path.back() == kPathSeparator)
            HideFolder(path);
        else
            HideFile(path);
    } catch (const EHideShowError& e) {
        Skip(e.what());
    }
}
std::string THide::GetCompletedText() const { return LangConstant("Hide_operation_completed"); }
std::string THide::GetDoneVerb() const { return LangConstant("hidden"); }

// Folders, drives and files are all shown through their attributes here; the recorded type
// only says which record to remove.
void TShow::ProcessFile(const std::string& path) {
    const THiddenItem item = Item ? *Item : THiddenItem{HiddenItemsStore->Item(std::size_t(ItemIndex)).ItemType, path};
    try {
        ShowItem(item);
    } catch (const EHideShowError& e) {
        Skip(e.what());
    }
}
std::string TShow::GetCompletedText() const { return LangConstant("Show_operation_completed"); }
std::string TShow::GetDoneVerb() const { return LangConstant("shown"); }

std::unique_ptr<TEncrypt> MakeEncryption(int algorithmPosition, ByteString password, bool deleteSource) {
    if (algorithmPosition < 0 || algorithmPosition >= AlgorithmCount()) return nullptr;
    auto operation = std::make_unique<TEncrypt>();
    operation->CryptoAlgorithm = &AlgorithmAt(algorithmPosition);
    operation->PasswordBytes = std::move(password);
    operation->DeleteSource = deleteSource;
    SetProgressPassCount(operation->CryptoAlgorithm->PassCount());
    return operation;
}

std::unique_ptr<TDecrypt> MakeDecryption(ByteString password, bool deleteSource) {
    auto operation = std::make_unique<TDecrypt>();
    operation->PasswordBytes = std::move(password);
    operation->DeleteSource = deleteSource;
    SetProgressPassCount(1);
    return operation;
}

void CreateOperationList() {
    g_operationList.clear();
    g_operationList.push_back(std::make_unique<TEncrypt>(LangConstant("Encrypt"), LangConstant("Encrypt_desc")));
    g_operationList.push_back(std::make_unique<TDecrypt>(LangConstant("Decrypt"), LangConstant("Decrypt_desc")));
    g_operationList.push_back(std::make_unique<TShred>(LangConstant("Shred"), LangConstant("Shred_desc")));
    g_operationList.push_back(std::make_unique<THide>(LangConstant("Hide"), LangConstant("Hide_desc")));
    g_operationList.push_back(std::make_unique<TShow>(LangConstant("Show"), LangConstant("Show_desc")));

    // A missing picture stops the start: LoadJpegFile names the file.
    g_operationImages.clear();
    const std::string folder = GetProgramFolder() + "res/";
    for (std::size_t n = 0; n < 2 * g_operationList.size(); ++n)
        g_operationImages.push_back(LoadJpegFile(folder + std::to_string(n) + ".jpg"));
}

void FreeOperationList() {
    g_operationList.clear();
    g_operationImages.clear();
}
const TRgbImage& GetOperationImage(int position) { return g_operationImages.at(std::size_t(position)); }
const TRgbImage& GetOperationHotImage(int position) {
    return g_operationImages.at(std::size_t(position) + g_operationList.size());
}
int OperationCount() { return int(g_operationList.size()); }
TOperation& GetOperation(int position) { return *g_operationList.at(std::size_t(position)); }

}  // namespace vantrel
