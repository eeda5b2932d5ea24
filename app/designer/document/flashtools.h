#pragma once

#include <QString>

// Where the two outside programs of a flash image are and how long they may take. They are looked up on
// PATH, then beside the executable ("srec_cat.exe" and "flashrom.exe" on Windows); the loader images
// srec_cat combines the presets with lie in loaderFolder, beside the executable unless set.
struct FlashTools
{
    QString srecCat;
    QString flashrom;
    QString loaderFolder;
    // srec_cat runs on the GUI thread: a build still running then is killed and fails.
    int buildTimeoutMs = 30000;
    // flashrom must have started within this time.
    int startTimeoutMs = 100;

    static FlashTools standard();
};

// One slot layout of a flash image: the loader, where the first preset goes, and the room of each.
struct FlashLayout
{
    QString loaderFile;
    int firstOffset;
    int slotSize;
};

// By the project's device type and the DSP hardware version (1 for version 4, else 0).
FlashLayout flashLayoutFor(int deviceTypeId, int hwVersion);
