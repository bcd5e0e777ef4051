// The firmware update of a connected detector from an Intel HEX file.
//
// Read_Firmware checks the whole file first (FirmwareFile::check: records,
// mode, model, size), so that nothing is sent for a broken or foreign image.
// It then prepares the detector for the mode the check settled, sends the
// image block by block and ends the transfer:
//
// - mode 0: the image bytes with function 14 to the bootloader; a running
//   detector is sent there by writing register 0x0001 (1.5 s to restart, the
//   bootloader itself 10 s);
// - mode 1: the HEX records themselves with function 15 to the running
//   firmware, addressed by their offset in the record stream;
// - mode 2 (model 404): mode 0 into the detector's own update mode, entered
//   with registers 0x0010 and 0x0012 and left with 0x0011 on failure.
//
// Blocks are gathered from the records as long as their addresses run on and
// are sent when the next record would not fit the 229 bytes a block may
// carry (245 in mode 0). Mode 1 and the bootloader end with registers 0x0003
// to 0x0005 (flag 1, the low 16 bits of the final address, 1), mode 2 with
// 0x0004 and 0x0005.
//
// Everything runs on the GUI thread; a progress display with a cancel button
// stays live between records. The waits of the preparation and the ending
// are the detector's: it restarts or erases flash meanwhile.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

class Command;
class JobUi;

class FirmwareTransfer
{
    Q_DECLARE_TR_FUNCTIONS(FirmwareTransfer)
public:
    FirmwareTransfer(Command &command, JobUi &ui) : m_cmd(command), m_ui(ui) {}

    // Sends file_firmware_in to the detector, asked for mode 0 or 1. True
    // when the whole image was transferred (and the ending written); false
    // after a message on a refused file or a failed exchange, and without
    // one when the operator cancelled.
    bool Read_Firmware(int mode);

    // One block: 0 when the detector acknowledged it, 1 after a message
    // ("Критическая ошибка, повторите обновление прошивки" in mode 2, else
    // "Ошибка обмена данными") when `report` is set.
    int Transmit_Firmware(quint8 function, quint32 address, const quint8 *data, quint8 length, int mode,
                          bool report = true);

    QString file_firmware_in;

    // The detector's waits in milliseconds: after register 0x0010 (mode 2),
    // after 0x0012 or 0x0001 while it restarts, the bootloader's own after
    // 0x0001, and before the mode 2 ending.
    int prepare_wait_ms = 500;
    int restart_wait_ms = 1500;
    int bootloader_wait_ms = 10000;
    int ending_wait_ms = 300;

    // Figures of the last transfer: blocks acknowledged and their data bytes.
    int blocks_sent = 0;
    qint64 bytes_sent = 0;
    // Whether the detector answered the write that ends a complete transfer.
    // It switches off to start the new image, so the write is sent once and
    // an answer that never comes or comes garbled does not fail the update;
    // completionNote() then says so, to follow the success message ("" when
    // the end was confirmed).
    bool completion_confirmed = true;
    QString completionNote() const;

private:
    enum class Ending { Confirmed, Unconfirmed, Refused };
    Ending writeEnding(quint16 reg, quint16 count);
    // Closes the progress display and says where the transfer stopped, that
    // the detector may wait in its bootloader and that a new try is safe.
    void reportTransferFailure(int mode, int percent);
    bool writeRegisters(quint16 reg, quint16 count);
    void wait(int ms);
    void showError(const QString &text);

    Command &m_cmd;
    JobUi &m_ui;
};
