#pragma once

#include "media/glue.h"
