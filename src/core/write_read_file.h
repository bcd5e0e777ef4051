// Hex-line files: blocks of raw bytes kept on disk as text lines of uppercase
// hexadecimal byte pairs, each line ended by CR LF. The archive files, the
// device configuration file and (read-only) the Intel HEX firmware image are
// all read and written with these two functions.
#pragma once

#include <QtGlobal>

class QIODevice;

class QFile;

// Appends `count` bytes from `data` at the file's current position as lines
// of `line_length` bytes (the last line holds the remainder). Writes nothing
// for a count of 0. Returns false when the file did not take every line
// (full disk, I/O error, a line length of 0), so that no caller reports a
// save that did not happen.
bool WriteFileLine(QIODevice &file, const quint8 *data, unsigned line_length, unsigned count);

// Reads the line that starts at file position `position`, drops every ':'
// (Intel HEX lines), decodes the hexadecimal digits as QByteArray::fromHex
// does (other characters are skipped; an odd digit count pairs the digits
// from the end of the line, so the first digit alone makes the first byte)
// and stores the bytes at buffer[counter], buffer[counter + 1], ...,
// advancing `counter`.
//
// `buffer_size` is the size of `buffer`: a line whose bytes would not fit
// behind `counter` is refused as a whole: nothing is stored, `counter` stays,
// and `*too_long` (when given) is set. Callers that expect lines of a known
// length compare the advance of `counter` with it.
//
// Returns the file position just after the line (its LF, or the end of the
// file), or 0 when there is no line at `position` (end of file).
quint64 ReadFileLine(QFile &file, quint8 *buffer, quint64 &counter, quint64 position,
                     quint64 buffer_size, bool *too_long = nullptr);
