// Allocation failures on demand, for the test programs that link
// failing_new.cpp: it replaces the global allocation functions.
#pragma once

// The allocation after the next `allocations` ones throws std::bad_alloc;
// negative: none fails.
void fail_allocation_after(long allocations);
// Whether the failure asked for has happened since fail_allocation_after.
bool allocation_failed();
