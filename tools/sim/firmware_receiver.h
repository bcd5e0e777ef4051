// The firmware side of the simulated detector: the blocks of an update and
// the image they make.
//
// Function 14 carries raw image bytes for a flash address; the bootloader
// takes it (model 999), and so does a running detector once register 0x0001
// has been written with 1 (it restarts into its bootloader) or, on model 404,
// once register 0x0012 has been written (its own update mode). Function 15
// carries whole Intel HEX records to the running firmware, the address field
// being the byte offset of the block in the record stream; the records are
// decoded into the image when the transfer ends. Each block is answered with
// the echo of its first six bytes (address, function, 32-bit address).
//
// The completion registers 0x0003 to 0x0005 (and on model 404 the mode
// registers 0x0010 to 0x0012) are noted in the log; a write of 0x0005 ends
// the transfer and writes the image file, as does the end of the simulator.
#pragma once

#include "modbus_slave.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

namespace sim {

class FirmwareReceiver
{
public:
    FirmwareReceiver(int model, quint8 address) : m_model(model), m_address(address) {}

    // The Nth block (counted from 1, a block sent again unchanged counts
    // once) and every repeat of it get no answer; 0: every block is answered.
    void setUnacknowledgedBlock(int n) { m_noAckBlock = n; }
    // Where the image goes (nothing is written without a path).
    void setImagePath(const QString &path) { m_imagePath = path; }

    // A function 14 or 15 request whose CRC has been checked.
    Outcome handle(const QByteArray &frame);
    // Notes on a device-page write of `values` from `reg` on, and what the
    // detector does about it.
    QStringList afterWrite(quint16 reg, const QVector<quint16> &values);

    // Writes the image received so far; a note saying what was written, or
    // empty when no firmware byte arrived.
    QString writeImage();
    bool received() const { return !m_image.empty() || !m_stream.isEmpty(); }

private:
    void decodeStream(QStringList *notes);

    int m_model;
    quint8 m_address;
    bool m_bootloader = false;       // function 14 is taken
    bool m_written = false;          // the image file holds the last state
    int m_noAckBlock = 0;
    int m_blocks = 0;
    QByteArray m_lastFrame;
    QString m_imagePath;
    std::map<quint32, quint8> m_image; // flash address -> byte
    QByteArray m_stream;             // function 15: the HEX records as received
    int m_decoded = 0;               // bytes of m_stream already decoded
    quint32 m_upper = 0;             // extended linear address of the stream
    quint32 m_streamEnd = 0;         // offset after the last function 15 block
    quint32 m_blockEnd = 0;          // address after the last function 14 block
};

} // namespace sim
