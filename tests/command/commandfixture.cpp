/*
 * Defines the shared count of live host strings, starting at zero.
 */
#include "command/commandfixture.h"

int velvox_test::CountingStringService::live = 0;
