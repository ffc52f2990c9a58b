#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/emscripten/site.h"
#include "platform/player_folder.h"

namespace platform {

namespace {

// The files that the game writes and that outlive the page.
constexpr const char* kept_names[] = {"generated.zmb", "generated.czmb"};

// Copies the kept folder into the browser's storage. IDBFS writes all that
// changed in one IndexedDB transaction, which a closed tab aborts whole, so
// the storage holds the files of either the last copy or the one before.
// Copies do not overlap: one asked for while another runs follows it.
// clang-format off
EM_JS(void, copy_kept_folder, (), {
    const state = Module['keptFolderCopy'] || (Module['keptFolderCopy'] = {running: false, again: false});
    if (state.running) {
        state.again = true;
        return;
    }
    const copy = () => {
        state.running = true;
        state.again = false;
        FS.syncfs(false, (error) => {
            state.running = false;
            if (error) console.error('the puzzle files could not be kept:', error);
            if (state.again) copy();
        });
    };
    copy();
});
// clang-format on

}  // namespace

// site.js has made the folder and filled the kept folder from the storage.
// The game writes its files by these names in the current folder, and the
// writer replaces the file at the end of a link, so the links put them in
// the kept folder; everything else stays out of the storage.
bool enter_player_folder() {
    if (::chdir(player_folder_path) != 0) return false;
    for (const char* name : kept_names) {
        struct stat status;
        if (::lstat(name, &status) == 0) continue;
        const std::string target = std::string(kept_folder_path) + "/" + name;
        if (::symlink(target.c_str(), name) != 0) return false;
    }
    return true;
}

void keep_player_files() { copy_kept_folder(); }

}  // namespace platform
