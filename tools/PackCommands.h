#pragma once
// The commands of glyphgrove-pack. Each returns the process's exit status and
// writes one line on standard error for every failure.

#include "tools/HexKey.h"

#include <optional>
#include <string>
#include <vector>

namespace pack {

enum ExitStatus : int {
    kSuccess = 0,
    kEntryMissing = 1,
    kBadInput = 2,
};

struct KeyMaterial {
    Key16 key;
    Key16 iv;
};

int buildCommand(const std::string& sourceDir, const std::string& output, const KeyMaterial& keys);
int listCommand(const std::string& container, const std::string* sourceDir, const KeyMaterial& keys);
int keyCommand(const std::string& url);
int catCommand(const std::string& container, const std::string& url, const KeyMaterial& keys);
int verifyCommand(const std::string& container, const std::string* sourceDir, const KeyMaterial& keys);

// Reads --key-file's FILE into KEYS; the reason when it is not a key file.
std::optional<std::string> readKeyFile(const std::string& path, KeyMaterial& keys);

// Parses ARGUMENTS (without the program name) and runs the command.
int runPackTool(const std::vector<std::string>& arguments, const KeyMaterial& defaults);

} // namespace pack
