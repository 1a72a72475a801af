#pragma once
// Helpers of the window tests: shell commands, files, and PNG pixels.
#include <string>
#include <vector>

namespace hvtest {

// Single-quotes a word for the shell.
std::string Quote(const std::string& s);
std::string ReadAll(const std::string& path);
// Exit code of a shell command; -1 when it did not exit normally.
int Shell(const std::string& cmd);
// Loads a picture as `channels` (3 or 4) bytes a pixel; false when unreadable.
bool LoadPixels(const std::string& path, int channels, int& w, int& h, std::vector<unsigned char>& px);

}  // namespace hvtest
