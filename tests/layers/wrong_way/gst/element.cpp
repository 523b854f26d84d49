#include "../app/graph/graph.h"
