#include "solver/solver_state.h"

SolverState solver_state;
