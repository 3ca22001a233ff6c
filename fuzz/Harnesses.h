/*
 * Declares the harness functions and pairs each with a name in one constant table. Code that
 * includes it can run a harness by name or walk through them all without listing them again. A new
 * harness needs both a declaration and a table entry.
 */
#pragma once

#include "fuzz/FuzzSupport.h"

#include <array>

namespace Korvel::Fuzz {

// One harness per reader of outside data, each in fuzz/NAMEFuzz.cpp with its corpus in fuzz/corpus/NAME/ and the
// inputs that once broke it in fuzz/crashes/NAME/.
int FuzzAdReply(const uint8_t* data, size_t size);
int FuzzClip(const uint8_t* data, size_t size);
int FuzzConfig(const uint8_t* data, size_t size);
// The shown run holds the course by handle and tests it again after each frame, because a frame
// may destroy it.
int FuzzCourse(const uint8_t* data, size_t size);
int FuzzGraph(const uint8_t* data, size_t size);
// Draws at most four ads of each format per input: a document with six house ads gets eight shows,
// interstitial and rewarded in turn.
int FuzzHouseAds(const uint8_t* data, size_t size);
int FuzzHttpReply(const uint8_t* data, size_t size);
int FuzzJsonRecord(const uint8_t* data, size_t size);
int FuzzJsonUtilityArray(const uint8_t* data, size_t size);
int FuzzLocalisation(const uint8_t* data, size_t size);
int FuzzMaterial(const uint8_t* data, size_t size);
int FuzzMesh(const uint8_t* data, size_t size);
int FuzzOgg(const uint8_t* data, size_t size);
int FuzzPng(const uint8_t* data, size_t size);
int FuzzScene(const uint8_t* data, size_t size);
int FuzzScript(const uint8_t* data, size_t size);
int FuzzSettings(const uint8_t* data, size_t size);
int FuzzSkin(const uint8_t* data, size_t size);
int FuzzSkinnedMesh(const uint8_t* data, size_t size);
int FuzzTemplate(const uint8_t* data, size_t size);
int FuzzWav(const uint8_t* data, size_t size);

// A refused input is a normal outcome and also returns 0; a fault shows as an abort, not as a
// return value.
struct Harness {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

// The element count is deduced from the entries, so adding one needs no other change here. Each
// name is the function's name without "Fuzz", the NAME used in the corpus and crash paths.
inline constexpr std::array HARNESSES{
    Harness{"AdReply", &FuzzAdReply},
    Harness{"Clip", &FuzzClip},
    Harness{"Config", &FuzzConfig},
    Harness{"Course", &FuzzCourse},
    Harness{"Graph", &FuzzGraph},
    Harness{"HouseAds", &FuzzHouseAds},
    Harness{"HttpReply", &FuzzHttpReply},
    Harness{"JsonRecord", &FuzzJsonRecord},
    Harness{"JsonUtilityArray", &FuzzJsonUtilityArray},
    Harness{"Localisation", &FuzzLocalisation},
    Harness{"Material", &FuzzMaterial},
    Harness{"Mesh", &FuzzMesh},
    Harness{"Ogg", &FuzzOgg},
    Harness{"Png", &FuzzPng},
    Harness{"Scene", &FuzzScene},
    Harness{"Script", &FuzzScript},
    Harness{"Settings", &FuzzSettings},
    Harness{"Skin", &FuzzSkin},
    Harness{"SkinnedMesh", &FuzzSkinnedMesh},
    Harness{"Template", &FuzzTemplate},
    Harness{"Wav", &FuzzWav},
};

} // namespace Korvel::Fuzz
