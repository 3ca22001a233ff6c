#pragma once

// The browser's OpenAL has no extension header. The device's pause and resume are looked up by name at run time
// (and the browser has neither), so their pointer types are all that is needed from it.
#include <AL/alc.h>

typedef void (*LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void (*LPALCDEVICERESUMESOFT)(ALCdevice* device);
