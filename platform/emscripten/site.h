// Where the page's files lie in the game's file system. site.js, which
// runs before the game starts, makes them and names the same paths.
#pragma once

namespace platform {

// The player's folder, the current one: backgr.tga as the site serves it,
// and the puzzle files as links into the kept folder below it.
inline constexpr const char* player_folder_path = "/home/web_user/dudovado";
// The folder kept in the browser's storage (IndexedDB) between visits.
inline constexpr const char* kept_folder_path = "/home/web_user/dudovado/kept";
// The face of the game's text, as the site serves it.
inline constexpr const char* site_face_path = "/site/ComicNeue-Bold.otf";

}  // namespace platform
