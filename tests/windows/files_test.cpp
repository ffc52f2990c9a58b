// The puzzle files on Windows, run under Wine in a scratch folder: the
// writer's bytes with CR LF exactly once, its promise that a file it cannot
// replace stays as it was, the reader in binary mode, and files and
// folders named in other scripts. With the argument
// "full" it runs only the full-disk case, in a current folder on a small
// volume of its own.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/puzzle.h"
#include "model/puzzle_file.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

std::string read_bytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files the writer left beside the puzzle file.
int leftovers() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind(".generated.zmb.", 0) == 0) ++n;
    return n;
}

// The puzzle 2 x 3 whose file the Linux writer's test spells out.
void set_example() {
    init_puzzle();
    colour_mode = 0;
    puzzle.height = 2;
    puzzle.width = 3;
    const Cell f{Filled, 0, 0}, x{Empty, 0, 0};
    puzzle.cells = {f, f, x, x, x, x};
}
const std::string example = "2\r\n3\r\n2 \r\n0 \r\n\r\n1 \r\n1 \r\n0 \r\n";
const std::string earlier = "earlier puzzle\r\n";

void writes_cr_lf_once() {
    set_example();
    write_bytes("generated.zmb", std::string(100, 'x'));
    check(write_puzzle_file("generated.zmb"), "write over an older file");
    check(read_bytes("generated.zmb") == example, "the written bytes are the example's, CR LF once");
    check(leftovers() == 0, "no temporary file after a write");
    check(read_puzzle_file("generated.zmb") && puzzle.clue_lists.size() == 5, "the written file reads back");
}

// Another program holds the file open without letting it be deleted, as
// an editor or a virus scanner may; Windows then refuses to replace it. The
// writer must fail and leave the earlier file, and nothing beside it.
void keeps_the_earlier_file() {
    struct Case {
        const char* name;
        DWORD share;
    };
    const std::vector<Case> cases = {
        {"held open without sharing", 0},
        {"held open for reading by others only", FILE_SHARE_READ},
    };
    for (const Case& c : cases) {
        write_bytes("generated.zmb", earlier);
        HANDLE held = CreateFileW(L"generated.zmb", GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
        check(held != INVALID_HANDLE_VALUE, std::string(c.name) + ": the file is held");
        set_example();
        check(!write_puzzle_file("generated.zmb"), std::string(c.name) + ": the write fails");
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        check(read_bytes("generated.zmb") == earlier, std::string(c.name) + ": the earlier file is as it was");
        check(leftovers() == 0, std::string(c.name) + ": no temporary file is left");
    }

    std::filesystem::remove("generated.zmb");
    std::filesystem::create_directory("generated.zmb");
    check(!write_puzzle_file("generated.zmb"), "a folder in the file's place is not replaced");
    check(std::filesystem::is_directory("generated.zmb") && leftovers() == 0, "the folder stays, nothing beside it");
    std::filesystem::remove("generated.zmb");
}

// A Ctrl-Z ends a text-mode read on Windows; the reader must see past it,
// and a CR LF pair is one line end however the blocks fall.
void reads_in_binary_mode() {
    write_bytes("generated.zmb", "1\r\n1\r\n\x1a 1 \r\n\r\n1 \r\n");
    check(read_puzzle_file("generated.zmb") && puzzle.width == 1 && puzzle.clue_lists.size() == 2 &&
              puzzle.clue_lists[1].front().length == 1,
          "the reader reads past a Ctrl-Z");
    check(!read_puzzle_file("NUL"), "a device is no puzzle file");
    std::filesystem::remove("generated.zmb");
}

// The volume filled up behind the earlier file but for two pages: the new
// file can be made, but a large puzzle's text cannot be written whole, so
// the earlier one must stay and the partial one go.
void keeps_the_earlier_file_on_a_full_disk() {
    write_bytes("generated.zmb", earlier);
    {
        std::ofstream filler("filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    std::filesystem::resize_file("filler", std::filesystem::file_size("filler") - 8192);
    // A checkerboard of 200 x 200: 400 lines of 100 clues, some 80 KB.
    init_puzzle();
    colour_mode = 0;
    puzzle.height = puzzle.width = 200;
    puzzle.cells.assign(200 * 200, Cell{Empty, 0, 0});
    for (int32_t r = 0; r < 200; ++r)
        for (int32_t c = (r % 2); c < 200; c += 2) puzzle.cells[cell_index(r, c)].state = Filled;
    check(!write_puzzle_file("generated.zmb"), "full disk: the write fails");
    check(read_bytes("generated.zmb") == earlier, "full disk: the earlier file is as it was");
    check(leftovers() == 0, "full disk: no partial file is left");
    std::filesystem::remove("filler");
    set_example();
    check(write_puzzle_file("generated.zmb") && read_bytes("generated.zmb") == example,
          "with room again, the write succeeds");
}

// Names reach the files in UTF-8, whatever the ANSI code page: a file and
// a folder in scripts that no single code page spells, by a path and from
// a current folder so named (the portable game unpacked there).
void names_in_other_scripts() {
    const std::filesystem::path folder(L"\u0418\u0433\u0440\u044b");  // Cyrillic
    std::filesystem::create_directory(folder);
    const std::string name = "\u0418\u0433\u0440\u044b/\u30b2\u30fc\u30e0.zmb";  // and Japanese
    const std::filesystem::path wide_name = folder / L"\u30b2\u30fc\u30e0.zmb";
    set_example();
    check(write_puzzle_file(name), "a file named in Japanese in a Cyrillic folder is written");
    std::ifstream in(wide_name, std::ios::binary);
    check(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == example,
          "it holds the example's bytes under its own name");
    in.close();
    check(can_open_puzzle_file(name) && read_puzzle_file(name) && puzzle.clue_lists.size() == 5,
          "it opens and reads back by its name");
    check(!can_open_puzzle_file("\u0418\u0433\u0440\u044b/\u30d1\u30ba\u30eb.zmb"), "another name does not open it");

    check(SetCurrentDirectoryW(folder.c_str()), "the Cyrillic folder becomes the current one");
    set_example();
    check(write_puzzle_file("generated.zmb") && read_bytes("generated.zmb") == example && leftovers() == 0,
          "in it, the game's own file is written whole and alone");
    check(read_puzzle_file("generated.zmb"), "in it, the game's own file reads back");
    SetCurrentDirectoryW(L"..");
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    build_palette();
    if (argc == 2 && std::string(argv[1]) == "full") {
        keeps_the_earlier_file_on_a_full_disk();
    } else {
        writes_cr_lf_once();
        keeps_the_earlier_file();
        reads_in_binary_mode();
        names_in_other_scripts();
    }
    std::printf("%s\n", failures ? "failed" : "passed");
    return failures ? 1 : 0;
}
