// Synchronised archive files of any length, written on the spot, so that
// tests and benchmarks of big archives need no stored giant file.
//
// The records tell the story of a detector worn on shifts, one record a
// minute: a power-on record, 8 hours of measurements (a bump test in the
// first one), a power-off record, 16 hours off; an alarm on channels 1 and 2
// every 2,000 records (thresholds 1 and 2 crossed on a sine-shaped peak), a
// settings change of channels 1 and 2 every 5,000 and one damaged record in
// the middle. The values carry a little noise from a fixed seed: the same
// options give the same bytes. A million records of ten channels (530 MB of
// hex lines) are written in about a second.
//
//   ArchiveStory story;
//   story.records = 1000000;
//   writeArchiveStory(dir.filePath(story.fileName()), story);
//   describeStoryDetector(cmd, story);   // the detector that wrote it
#pragma once

#include <QString>
#include <QtGlobal>

class Command;

struct ArchiveStory
{
    int records = 32767;
    int channels = 10;             // 1 to 10; a record is 24 + 24 x channels bytes
    quint32 serialNumber = 4321;
    quint32 firstTime = 1760000000; // device time of the first record (one unit a second)

    int recordSize() const { return 24 + 24 * channels; }
    // The synchronised file's name for the serial number: "IVRAM4P0004321.txt".
    QString fileName() const;
};

// Writes the file (truncating it); false when it cannot be written.
bool writeArchiveStory(const QString &path, const ArchiveStory &story);

// A device image of the detector that wrote the story: model 420 on the
// second layout with the story's channel count and serial number, channel k
// named "G<k+1>" in PPM (the records hold tenths), thresholds 20 + k and
// 40 + k.
void describeStoryDetector(Command &cmd, const ArchiveStory &story);
