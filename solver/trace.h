// The solver trace "test_solver.txt", a build-time diagnostic. With the
// trace off every call below is an empty inline function, so the solver
// pays nothing for it and no file is ever created.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/puzzle.h"
#include "solver/solver_state.h"

#if defined(DUDOVADO_TRACE) && DUDOVADO_TRACE
inline constexpr bool trace_enabled = true;
#else
inline constexpr bool trace_enabled = false;
#endif

// The writers behind the calls below; only reached when trace_enabled.
void write_trace_open();
void write_trace_text(std::string_view text);
void write_trace_number(int64_t number);
void write_trace_line_end();
void write_dump_clue(const Clue& clue);
void write_dump_line();
void write_dump_ranges();
void write_dump_result(const SolverState& state);
void write_dump_tasks();

// Opens the file and writes its head. A second open in the same run fails
// and leaves the stream failed, so only the first solve is traced.
inline void trace_open() {
    if constexpr (trace_enabled) write_trace_open();
}
// Text is UTF-8 here and Windows-1251 in the file.
inline void trace_text(std::string_view text) {
    if constexpr (trace_enabled) write_trace_text(text);
}
inline void trace_number(int64_t number) {
    if constexpr (trace_enabled) write_trace_number(number);
}
// CR LF, then a flush.
inline void trace_line_end() {
    if constexpr (trace_enabled) write_trace_line_end();
}
inline void trace_message(std::string_view text) {
    if constexpr (trace_enabled) {
        write_trace_text(text);
        write_trace_line_end();
    }
}
inline void trace_message(std::string_view text, int64_t number) {
    if constexpr (trace_enabled) {
        write_trace_text(text);
        write_trace_number(number);
        write_trace_line_end();
    }
}
inline void dump_clue(const Clue& clue) {
    if constexpr (trace_enabled) write_dump_clue(clue);
}
// The line solver's current line: its cells with its clues, then the
// position numbers.
inline void dump_line() {
    if constexpr (trace_enabled) write_dump_line();
}
// One line per clue marking the positions within its bounds.
inline void dump_ranges() {
    if constexpr (trace_enabled) write_dump_ranges();
}
inline void dump_result(const SolverState& state) {
    if constexpr (trace_enabled) write_dump_result(state);
}
// The task list, front to back, and the separator line.
inline void dump_tasks() {
    if constexpr (trace_enabled) write_dump_tasks();
}
