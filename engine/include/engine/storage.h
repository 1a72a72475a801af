#pragma once
// The application's private folder, where the saved records live.
#include <string>
#include <string_view>

namespace engine::storage {

// The backend sets the root: a per-user data folder on the desktop. With
// `exact` the root is the private folder itself (a --save-dir given on the
// command line, a test's temporary folder), whatever name the game asks for.
void SetRoot(std::string root, bool exact);
// The game names its private folder ("/HoppingVelra/"); it resolves under the
// root, never at the file-system root. Creates the folder when missing.
void SetPrivateFolder(std::string_view name);
const std::string& PrivateFolder();  // absolute path, ends with '/'
std::string PrivatePath(std::string_view fileName);
// Why nothing can be written into the private folder (it cannot be made, is
// no folder, is read-only or full); empty when a file can be written there.
std::string WriteProblem();
void Reset();

}  // namespace engine::storage
