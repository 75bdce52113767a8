/*
 * In-memory DataFolder for tests. A map from name to text stands in for the files, and a set of
 * locked names reads as unreadable. Reads check the locked set before the map, so a locked name
 * fails even if it also has contents. Writes are refused when failWrites is on or the name is
 * locked, and only successful writes are counted. list merges stored and locked names that sit
 * directly under a subfolder.
 */
#pragma once
// A data folder kept in memory: files by name ("presencia/x.json"), with names that fail to read
// as a locked or half-downloaded file would, and a switch that makes writes fail.
#include <map>
#include <set>
#include <string>

#include "organizer/data_folder.h"

namespace cx::test {

class MemoryFolder : public organizer::DataFolder {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> locked;  // exist but cannot be read
    bool failWrites = false;
    int writes = 0;

    organizer::FileRead read(const std::string& name) const override
    {
        if (locked.count(name))
            return organizer::FileRead::unreadable("Permission denied (os error 13)");
        const auto it = files.find(name);
        if (it == files.end())
            return organizer::FileRead::missing();
        return organizer::FileRead::ok(it->second);
    }
    Result<std::monostate> write(const std::string& name, const std::string& text) override
    {
        if (failWrites || locked.count(name))
            return Result<std::monostate>::failure("No space left on device (os error 28)");
        ++writes;
        files[name] = text;
        return Result<std::monostate>::success({});
    }
    Result<std::monostate> remove(const std::string& name) override
    {
        // Only the map is touched, so a locked name stays locked, and removing an absent name
        // still succeeds.
        files.erase(name);
        return Result<std::monostate>::success({});
    }
    std::vector<std::string> list(const std::string& sub) const override
    {
        const std::string prefix = sub.empty() ? "" : sub + "/";
        std::vector<std::string> out;
        // Only direct children are kept: the name must start with the prefix and have no further
        // slash after it. For sub "presencia", "presencia/x.json" gives "x.json", but
        // "presencia/a/b.json" is skipped; an empty sub gives the top-level names.
        for (const auto* names : {&keys(files), &locked})
            for (const std::string& n : *names)
                if (n.compare(0, prefix.size(), prefix) == 0 && n.find('/', prefix.size()) == std::string::npos)
                    out.push_back(n.substr(prefix.size()));
        return out;
    }
    Result<std::monostate> ensureDir(const std::string&) override { return Result<std::monostate>::success({}); }

private:
    // Rebuilds a mutable set so that list can walk the map's names with the same loop as locked;
    // the reference holds only until the next call.
    const std::set<std::string>& keys(const std::map<std::string, std::string>& m) const
    {
        m_keys.clear();
        for (const auto& [k, v] : m)
            m_keys.insert(k);
        return m_keys;
    }
    mutable std::set<std::string> m_keys;
};

}  // namespace cx::test
