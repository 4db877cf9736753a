#include "common/field.hpp"
#include "common/tags.hpp"
