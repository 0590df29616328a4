#include "jack_test_server.h"
