#pragma once

#include "frame/stage.h"
