// Placeholder until the DOS services land.
#include "platform/dos.h"
