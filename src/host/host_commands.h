#pragma once
// The host commands: the only way the interface touches the disk or starts other programs.
// Paths are absolute and UTF-8; bytes cross as standard base64 with "=" padding. A failed
// file operation reports the system's description followed by " (os error N)".
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json.h"
#include "common/result.h"

class QUrl;

namespace cx {

// "No such file or directory (os error 2)": the system's text for an errno and its number.
std::string osErrorText(int errorNumber);

// Files are read whole only when they are regular files within a size: a project of 10 MB opens,
// a 2 GB file or a device is refused before it is read.
inline constexpr std::size_t MAX_TEXT_FILE_BYTES = 100u * 1024 * 1024;
inline constexpr std::size_t MAX_BINARY_FILE_BYTES = 512u * 1024 * 1024;
inline constexpr const char* MSG_NO_ES_ARCHIVO =
    "No es un archivo común (es una tubería, un dispositivo o un socket); no se puede leer";
// "El archivo supera el tamaño máximo de 100 MB"
std::string mensajeTamanoMaximo(std::size_t limit);

// Standard base64 with "=" padding and no line breaks.
std::string base64Encode(std::string_view bytes);
// Strict decoding: any symbol outside the alphabet, a missing or extra "=", or a last symbol
// carrying bits that do not belong to the data is refused with a text saying which.
Result<std::string> base64Decode(std::string_view text);

// Writes the whole file through a temporary file in the same folder, flushed to the disk and
// then renamed over the target: a failed or interrupted write leaves the previous content as
// it was and never half a file. An existing target keeps its permissions. Does not create
// missing folders.
Result<std::monostate> writeFileAtomically(const std::string& path, std::string_view bytes);

// For tests: called once the temporary file is written and flushed, just before it replaces
// the target. A non-zero return is taken as an errno and the write fails as if the system had
// failed it. Null (the default) disables it.
using AtomicWriteHook = int (*)(const std::string& tempPath);
void setAtomicWriteHookForTests(AtomicWriteHook hook);

// Hands an address to the system's registered handler; true when it was launched.
using UrlLauncher = std::function<bool(const QUrl&)>;

class HostCommands {
public:
    // Without a launcher, addresses go to QDesktopServices::openUrl.
    explicit HostCommands(UrlLauncher launcher = {});

    // Creates or replaces the whole file. A missing folder is an error.
    Result<std::monostate> saveTextFile(const std::string& path, const std::string& contents) const;
    // The whole file; content that is not valid UTF-8 is an error, never altered text.
    Result<std::string> readTextFile(const std::string& path) const;
    // Creates the folder and every missing folder above it; an existing folder is fine.
    Result<std::monostate> ensureDir(const std::string& path) const;
    // Creates the folder holding dst (and those above it), then copies src over dst.
    Result<std::monostate> copyFile(const std::string& src, const std::string& dst) const;
    // Nothing at the path is success; a path that cannot be examined is an error.
    Result<std::monostate> deleteFile(const std::string& path) const;
    Result<std::string> readFileBase64(const std::string& path) const;
    // Decodes first (bad input writes nothing), tries to create the holding folders, writes.
    Result<std::monostate> writeFileBase64(const std::string& path, const std::string& contents) const;
    // An absolute file path, or an http, https or mailto address, handed over as one item.
    Result<std::monostate> openFile(const std::string& path) const;
    // Names of the entries directly inside, in the system's order; empty when unreadable.
    std::vector<std::string> listDir(const std::string& path) const;

    // The entry the shell uses: a command by name with its arguments as a JSON object.
    // Commands that only act give null; list_dir gives an array of texts.
    Result<Json> call(const std::string& command, const Json& args) const;

private:
    UrlLauncher m_launch;
};

}  // namespace cx
