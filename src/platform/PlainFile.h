#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Small files written whole or added to: the log, the hidden-items store's first creation, the
// settings files. Error codes are the system's (errno values or Windows error codes), for
// FormatSysError and SysErrorText.

// Adds the bytes at the end of the file, which is created when missing, readable as the
// user's new files are. 0, or the code of the failure.
int AppendToFile(const std::string& path, std::string_view bytes);

// Creates an empty file that only its owner may read, unless something already stands at
// the path (which is left as it is: a pipe there must not be opened). 0 when the file was
// created or something was there, else the code of the failure.
int CreatePrivateFileIfMissing(const std::string& path);

// What ReplaceFileContents found.
enum class TReplaceResult { Done, ReadOnly, Failed };

// Gives the file exactly this content: written beside it, flushed to the disk, then put in its
// place, so that a crash leaves the old content or the new one. An existing file keeps its
// permissions; a read-only one (no owner write permission, or the read-only attribute) is not
// replaced. A new file gets the user's default permissions.
TReplaceResult ReplaceFileContents(const std::string& path, std::string_view content);

}  // namespace vantrel
