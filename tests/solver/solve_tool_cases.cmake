# The cases of check-solve-tool.sh, NAME:EXPECTED_EXIT.
set(solve_tool_cases
    bw_solved:0 colour_solved:0 bw_unsolved:1 missing:2 rejected:2
    bw_contradiction:3 bw_overfull:3 colour_contradiction:3
    fifo:2 dev_zero:2 dev_full:2 folder:2 under_limit:0 over_limit:2
    cyrillic_file:0 japanese_folder:0 named_missing:2
    no_file:2 two_files:2 unknown_option:2 help:0 version:0)
