#pragma once
// The organizer's view of its data folder: files named relative to it ("proyectos.json",
// "presencia/pc_….json"). The host implements it on the disk; tests keep a folder in memory.
// A missing file is told apart from one that exists and cannot be read, so that a file a
// synchronisation service has locked or half-downloaded is never taken for "no projects".
#include <string>
#include <variant>
#include <vector>

#include "common/result.h"

namespace cx::organizer {

struct FileRead {
    enum class State { Ok, Missing, Unreadable };
    State state = State::Missing;
    std::string text;   // when Ok
    std::string error;  // when Unreadable: the system's text

    static FileRead ok(std::string t) { return {State::Ok, std::move(t), {}}; }
    static FileRead missing() { return {State::Missing, {}, {}}; }
    static FileRead unreadable(std::string e) { return {State::Unreadable, {}, std::move(e)}; }
};

class DataFolder {
public:
    virtual ~DataFolder() = default;
    virtual FileRead read(const std::string& name) const = 0;
    // The whole file or nothing: written aside, then renamed over the old one.
    virtual Result<std::monostate> write(const std::string& name, const std::string& text) = 0;
    // Nothing left at the name is success.
    virtual Result<std::monostate> remove(const std::string& name) = 0;
    // Names directly inside a sub-folder ("" for the folder itself); empty when unreadable.
    virtual std::vector<std::string> list(const std::string& sub) const = 0;
    virtual Result<std::monostate> ensureDir(const std::string& sub) = 0;
};

}  // namespace cx::organizer
