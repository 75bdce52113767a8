#pragma once
// A settings store in memory for tests, with switches to make writing or removing fail.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/services.h"

namespace cx::test {

class MemorySettings : public SettingsStore {
public:
    std::optional<std::string> get(const std::string& key) const override
    {
        const auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }

    bool set(const std::string& key, const std::string& value) override
    {
        if (failWrites)
            return false;
        values[key] = value;
        return true;
    }

    bool remove(const std::string& key) override
    {
        if (failWrites)
            return false;
        values.erase(key);
        return true;
    }

    std::vector<std::string> keysWithPrefix(const std::string& prefix) const override
    {
        std::vector<std::string> out;
        for (auto it = values.lower_bound(prefix); it != values.end() && it->first.starts_with(prefix); ++it)
            out.push_back(it->first);
        return out;
    }

    std::map<std::string, std::string> values;
    bool failWrites = false;  // set() and remove() fail and change nothing
};

}  // namespace cx::test
