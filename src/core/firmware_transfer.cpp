#include "firmware_transfer.h"

#include "command.h"
#include "firmware_file.h"
#include "job_ui.h"
#include "link_vocabulary.h"
#include "write_read_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace Link;

// A block never carries more than this many bytes plus the mode's flush
// margin: with records of at most 16 data bytes that keeps every block inside
// the transfer buffer.
constexpr quint64 kFlushLimit = 229;
constexpr int kTransferBufferSize = 246;

// Registers of the preparation and the ending, all on the device page.
constexpr quint16 RegEnterBootloader = 0x0001;  // written with 1: restart into the bootloader
constexpr quint16 RegTransferEnd = 0x0003;      // flag, final address, end (three registers)
constexpr quint16 RegFinalAddress = 0x0004;     // final address, end (two registers)
constexpr quint16 RegPrepareUpdate404 = 0x0010;
constexpr quint16 RegAbandonUpdate404 = 0x0011;
constexpr quint16 RegStartUpdate404 = 0x0012;

} // namespace

void FirmwareTransfer::wait(int ms)
{
    // The detector restarts or erases meanwhile and nothing may reach it: the
    // window-modal progress dialog keeps the operator off the link, while the
    // window keeps repainting through waits of up to ten seconds. A cancel
    // pressed meanwhile ends the transfer at its first step.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        m_ui.keepAlive();
        const qint64 left = ms - waited.elapsed();
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(qMin<qint64>(left, 20)));
    }
}

void FirmwareTransfer::showError(const QString &text)
{
    m_ui.showError(tr("Ошибка"), text);
}

void FirmwareTransfer::reportTransferFailure(int mode, int percent)
{
    // The detector has taken part of an image: it stays (or ends up) in its
    // bootloader, waiting for a whole one, and a new transfer starts from
    // the beginning of the file.
    QString text = mode == 2 ? tr("Критическая ошибка, повторите обновление прошивки")
                             : tr("Ошибка обмена данными");
    text += QLatin1Char('\n') + tr("Обновление прошивки не выполнено: передача прервана на %1 %.").arg(percent);
    if (m_cmd.link_session_lost)
        text += QLatin1Char('\n') + Command::SessionLostText();
    text += QLatin1Char('\n')
            + tr("Прибор может ожидать прошивку в загрузчике. Повторить обновление безопасно.");
    showError(text);
}

FirmwareTransfer::Ending FirmwareTransfer::writeEnding(quint16 reg, quint16 count)
{
    // The end of the transfer makes the detector switch off (register 5) to
    // start its new image: the reply may be cut off or never come, and a
    // repeat would find the detector gone. The write is sent once; only a
    // refusal the detector answers with fails the update.
    const int attempts = m_cmd.transmit_attempts;
    m_cmd.transmit_attempts = 1;
    const quint16 result = m_cmd.Transmit_command(FnWriteRegisters, DevicePage, reg, count);
    m_cmd.transmit_attempts = attempts;
    if (succeeded(result))
        return Ending::Confirmed;
    if (result == ResultNoReply || result == ResultBadReply || result == ResultOutsideMap
        || result == ResultUnknownFunction)
        return Ending::Unconfirmed;
    return Ending::Refused;
}

QString FirmwareTransfer::completionNote() const
{
    if (completion_confirmed)
        return QString();
    return tr("Прибор не подтвердил завершение обновления (ответ на последнюю команду не получен). "
              "Если прибор не перезапустится с новой прошивкой, повторите обновление.");
}

bool FirmwareTransfer::writeRegisters(quint16 reg, quint16 count)
{
    return succeeded(m_cmd.Transmit_command(FnWriteRegisters, DevicePage, reg, count));
}

int FirmwareTransfer::Transmit_Firmware(quint8 function, quint32 address, const quint8 *data, quint8 length,
                                        int mode, bool report)
{
    if (succeeded(m_cmd.Transmit_Firmware(function, address, data, length))) {
        ++blocks_sent;
        bytes_sent += length;
        return 0;
    }
    if (report)
        showError(mode == 2 ? tr("Критическая ошибка, повторите обновление прошивки")
                            : tr("Ошибка обмена данными"));
    return 1;
}

bool FirmwareTransfer::Read_Firmware(int mode)
{
    blocks_sent = 0;
    bytes_sent = 0;
    completion_confirmed = true;

    // The whole file first: nothing is sent for a file that fails anywhere.
    FirmwareFile check;
    const FirmwareFile::Check checked = check.check(file_firmware_in, m_cmd.device_code, mode);
    if (checked != FirmwareFile::Check::Ok) {
        showError(FirmwareFile::message(checked, m_cmd.device_code, check.file_model));
        return false;
    }
    const int FirmwareStateTransmit = check.FirmwareStateTransmit;

    QFile file(file_firmware_in);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(FirmwareFile::message(FirmwareFile::Check::OpenError));
        return false;
    }
    const quint64 file_size = quint64(file.size());
    if (file_size == 0) {
        showError(FirmwareFile::message(FirmwareFile::Check::Empty));
        return false;
    }

    // The whole transfer goes to one session of the detector; only the
    // restart the preparation asks for may start a new one.
    Command::LinkJob job(m_cmd);

    // The progress dialog opens before the preparation, whose waits for the
    // detector's restart would otherwise leave a window that does not repaint.
    Command::ProgressDialogInit(m_ui, tr("Выполнение процесса..."), tr("Завершить"), 0, 100);

    // Preparation.
    quint8 function;
    quint32 address;
    quint64 flush_margin;
    switch (FirmwareStateTransmit) {
    case 1:
        function = FnFirmwareRunning;
        address = 0;
        flush_margin = 21;
        break;
    case 2:
        if (!writeRegisters(RegPrepareUpdate404, 1)) {
            m_ui.close();
            showError(tr("Ошибка обмена данными"));
            return false;
        }
        wait(prepare_wait_ms);
        if (!writeRegisters(RegStartUpdate404, 1)) {
            // Leave the update mode; a detector that does not take that
            // either is switched off.
            if (!writeRegisters(RegAbandonUpdate404, 1))
                writeRegisters(RegBootloaderSwitchOff, 1);
            m_ui.close();
            showError(tr("Ошибка обмена данными"));
            return false;
        }
        wait(restart_wait_ms);
        job.expectRestart();
        function = FnFirmwareBootloader;
        address = 0x5000;
        flush_margin = 16;
        break;
    default:
        address = m_cmd.model().firmware.mode0Start;
        if (!writeRegisters(RegEnterBootloader, 1)) {
            m_ui.close();
            showError(tr("Ошибка обмена данными"));
            return false;
        }
        wait(m_cmd.device_code == models::BootloaderCode ? bootloader_wait_ms : restart_wait_ms);
        job.expectRestart();
        function = FnFirmwareBootloader;
        flush_margin = 0;
        break;
    }
    const bool records_as_is = FirmwareStateTransmit == 1;
    const bool completion = FirmwareStateTransmit == 1 || m_cmd.device_code == models::BootloaderCode;

    QElapsedTimer timer;
    timer.start();

    // Where the records' bytes belong, exactly as the check placed them.
    HexAddressing addressing;
    quint8 HexStr[FirmwareFile::kRecordSize] = {};
    quint8 Data_transmit_Firmware[kTransferBufferSize] = {};
    quint64 buffered = 0;
    quint64 posicion = 0;
    quint64 progress_bar = 0;
    int shown = -1;
    QString label;
    bool ok = true;
    bool cancelled = false; // or already reported
    // A message never appears behind a progress display that still counts
    // down: the display is closed first, once.
    bool display_open = true;
    auto closeDisplay = [&] {
        if (display_open)
            m_ui.close();
        display_open = false;
    };
    // Sends the buffer at the current address; a good send moves the address
    // on by what it carried.
    // A failed block is reported once, when the transfer has stopped.
    auto flush = [&] {
        const bool sent = Transmit_Firmware(function, address, Data_transmit_Firmware, quint8(buffered),
                                            FirmwareStateTransmit, false) == 0;
        if (sent)
            address += quint32(buffered);
        buffered = 0;
        return sent;
    };

    for (;;) {
        progress_bar = posicion * 100 / file_size;
        m_ui.processEvents();
        if (int(progress_bar) != shown) {
            shown = int(progress_bar);
            m_ui.setValue(shown);
        }
        if (m_ui.cancelled()) {
            ok = false;
            cancelled = true;
            break;
        }

        quint64 count_mas = 0;
        bool too_long = false;
        quint64 next = ReadFileLine(file, HexStr, count_mas, posicion, sizeof HexStr, &too_long);
        // Empty lines after the end record are no records: the end of the
        // file comes as it would without them.
        while (next != 0 && count_mas == 0 && !too_long) {
            posicion = next;
            next = ReadFileLine(file, HexStr, count_mas, posicion, sizeof HexStr, &too_long);
        }
        const bool end_of_file = next == 0;
        if (!end_of_file) {
            posicion = next;
            // The file was checked whole; a record that no longer decodes
            // means it changed on disk since.
            if (too_long || count_mas < 5 || count_mas != quint64(HexStr[0]) + 5) {
                closeDisplay();
                showError(FirmwareFile::message(FirmwareFile::Check::Broken));
                ok = false;
                cancelled = true; // reported
                break;
            }
            const int type = HexStr[3];
            const quint16 record_address = quint16(HexStr[1] << 8 | HexStr[2]);
            if (records_as_is) {
                std::memcpy(Data_transmit_Firmware + buffered, HexStr, count_mas);
                buffered += count_mas;
            } else if (type == HexAddressing::ExtendedLinear || type == HexAddressing::ExtendedSegment) {
                // A new base address: what was gathered goes first, even
                // nothing. An empty block that is not acknowledged carried
                // nothing and costs nothing.
                const bool had_bytes = buffered > 0;
                if (!flush() && had_bytes)
                    ok = false;
                addressing.setBase(type, HexStr + 4);
                address = addressing.base();
            } else if (type == HexAddressing::Data) {
                const int length = HexStr[0];
                quint32 record_start = 0;
                if (!addressing.place(record_address, length, record_start)) {
                    // The check refuses such a record: the file changed.
                    showError(FirmwareFile::message(FirmwareFile::Check::Broken));
                    ok = false;
                    break;
                }
                if (quint64(record_start) != quint64(address) + buffered) {
                    // A gap: the run so far goes, a new one starts here.
                    if (!flush())
                        ok = false;
                    address = record_start;
                }
                std::memcpy(Data_transmit_Firmware + buffered, HexStr + 4, size_t(length));
                buffered += quint64(length);
            }
        }

        // A block goes when the next record might not fit behind it, and
        // at the end of the file whatever it holds.
        if (ok && (end_of_file || buffered + flush_margin > kFlushLimit)) {
            if (!flush())
                ok = false;
        }
        if (ok && end_of_file && completion) {
            m_cmd.control_flag_3 = 1;
            m_cmd.control_flag_4 = address;
            const Ending ending = writeEnding(RegTransferEnd, 3);
            if (ending == Ending::Refused)
                ok = false;
            completion_confirmed = ending == Ending::Confirmed;
        }

        if (progress_bar > 0) {
            const double elapsed_s = timer.elapsed() / 1000.0;
            const quint16 left = quint16(quint64(elapsed_s * double(100 - progress_bar) / double(progress_bar)));
            const QString text = tr("Выполнение процесса,\nосталось %n секунд", nullptr, int(left));
            if (text != label) {
                label = text;
                m_ui.setLabel(label);
            }
        }
        if (end_of_file || !ok)
            break;
    }

    // The percentage the display showed when the transfer stopped.
    const int stopped_at = int(progress_bar);
    if (FirmwareStateTransmit == 2) {
        wait(ending_wait_ms);
        if (ok) {
            m_cmd.control_flag_3 = 0;
            m_cmd.control_flag_4 = address;
            const Ending ending = writeEnding(RegFinalAddress, 2);
            if (ending == Ending::Refused)
                ok = false;
            completion_confirmed = ending == Ending::Confirmed;
        } else if (!writeRegisters(RegAbandonUpdate404, 1) && cancelled) {
            closeDisplay();
            showError(tr("Ошибка обмена данными"));
        }
    }
    closeDisplay();
    if (!ok && !cancelled)
        reportTransferFailure(FirmwareStateTransmit, stopped_at);

    file.close();
    return ok;
}

