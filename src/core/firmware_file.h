// Firmware images in Intel HEX form: the check a file passes before a single
// block of it is sent to a detector. A wrong or damaged image flashed costs a
// detector, so the whole file is read first: every record must be a colon
// and an even number of hexadecimal digits, hold at most 16 data bytes and
// add up to zero with its checksum; the image must carry the identity of the
// connected model (where the model has one), end with an end-of-file record
// and fit the model's free flash.
//
// The check also settles how the image is to be transferred. Mode 0 sends
// the image bytes with function 14 to the bootloader, mode 1 the HEX records
// themselves with function 15 to the running application, mode 2 is mode 0
// for model 404. Asked for mode 1, a file that is a complete flash image
// (its first record sets the upper address 0x0800 and its second starts at
// address 0) is sent in mode 0, and a model 404 file whose 26th record
// starts with 03 32 9C A7 in mode 2.
//
// Where a data byte belongs is read as Intel HEX defines it: the last
// extended segment address record (02) or extended linear address record
// (04) sets the base (segment x 16, or upper 16 bits x 65536; 0 before the
// first), and the record's 16-bit address is added to it in 32 bits. The
// start address records (03, 05) carry no image bytes. The check and the
// transfer place every record with the same HexAddressing, so the transfer
// sends each byte where the check saw it.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// The base address the extended address records of an Intel HEX file set,
// and the absolute address of a data record under it.
class HexAddressing
{
public:
    enum RecordType {
        Data = 0x00,
        EndOfFile = 0x01,
        ExtendedSegment = 0x02,
        StartSegment = 0x03,
        ExtendedLinear = 0x04,
        StartLinear = 0x05,
    };

    // Takes the two data bytes of a type 02 or 04 record.
    void setBase(int type, const quint8 *data);

    // The absolute address of the first byte of a data record at `offset`
    // holding `length` bytes. False when its bytes would not lie one after
    // the other: past the end of a segment (a segment wraps to its own start,
    // which tools read differently) or past the 32-bit address space.
    bool place(quint16 offset, int length, quint32 &address) const;

    quint32 base() const { return m_base; }

private:
    quint32 m_base = 0;
    bool m_segmented = false;
};

class FirmwareFile
{
    Q_DECLARE_TR_FUNCTIONS(FirmwareFile)
public:
    enum class Check {
        Ok,
        OpenError, // "Ошибка открытия файла"
        Empty,     // "Файл прошивки пустой"
        Broken,    // "Файл прошивки не исправен"
        TooLarge,  // "Файл прошивки больше, чем свободной памяти контроллера"
        OtherModel, // a sound image whose identity names another model (file_model)
    };

    // Decoded bytes of one record at most: count, address (2), type, 16 data
    // bytes, checksum.
    static constexpr int kRecordSize = 21;
    static constexpr int kMaxData = 16;

    // Checks `path` for a detector of model `device_code`, asked for
    // transfer mode `mode` (0 or 1). Fills the members below.
    Check check(const QString &path, quint16 device_code, int mode);

    // The message of a failed check ("" for Ok). OtherModel names both
    // models: the connected one and the one the file was made for.
    static QString message(Check result);
    static QString message(Check result, quint16 device_code, quint16 file_model);

    // Largest image, in data bytes, the model's flash takes in a mode; -1
    // without a limit.
    static qint64 sizeLimit(quint16 device_code, int mode);

    // After check(): the transfer mode, whether the identity record was
    // accepted, the data bytes of all data records and the record count.
    int FirmwareStateTransmit = 1;
    quint16 state_fw = 0;
    // The model code the image's identity names, when it names one the
    // model table knows (0 otherwise).
    quint16 file_model = 0;
    qint64 dataBytes = 0;
    int records = 0;
};
