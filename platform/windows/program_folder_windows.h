// The folder that holds the running program, for the Windows-only files
// that find what ships beside it.
#pragma once

#include <string>

namespace platform {

// Without its final separator; empty if the system does not say.
std::wstring program_folder();

}  // namespace platform
