// Size of the buffer that the archive replies of the detector fill: the
// records read with function 12 (Command::archiv_read_mas). The buffers
// themselves belong to each Command, so a fresh one starts empty.
#pragma once

#include <QtGlobal>

// Room for the records of one function 12 reply (at most 25 records; the
// largest records, 168 bytes, fit 17 times).
constexpr int kArchiveReadBufferSize = 3000;

// The buffer one archive record is read into (the largest record, 168 bytes,
// fits with room to spare).
constexpr int kLogRecordSize = 264;
// Most records a download or synchronisation fetches in one run.
constexpr quint32 kMaxRecordsPerRun = 32767;
