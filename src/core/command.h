// Command: the link to one detector and the program's copy of its registers.
//
// It owns the serial port, the request and reply buffers, the archive reply
// buffers, the timeouts and the device image. main() creates the program's one
// Command and installs it (Command::setInstance); the windows reach it through
// Command::instance(). Every operation is a member, so tests run them on fresh
// instances and install one where a window needs it.
#pragma once

#include "archive_buffers.h"
#include "crc16.h"
#include "device_image.h"
#include "device_models.h"
#include "link_vocabulary.h"
#include "window_tabs.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <cstdint>

class JobUi;

class Command : public QObject, public DeviceImage
{
    Q_OBJECT
public:
    explicit Command(QObject *parent = nullptr);
    ~Command() override;

    // The process-wide instance used by the windows: the one installed with
    // setInstance(). There is no default: asking before one is installed
    // (or after it was removed with setInstance(nullptr)) stops the program.
    static Command &instance();
    static void setInstance(Command *command);
    // The installed instance, or null.
    static Command *installed();

    // --- Transport state -------------------------------------------------
    // The serial line to the detector. The connection dialog opens and
    // configures it (115200 baud, 8N1, no flow control); the transactions only
    // close and reopen it after a write that did not complete.
    QSerialPort port;
    QString port_name;
    // 0: offline. Every transaction then succeeds at once without any I/O,
    // so the windows work on the device image alone.
    quint32 port_connected = 0;
    qint16 modbus_address = 255; // slave address of every request

    // Timeouts in milliseconds.
    quint16 reply_timeout_ms = 85;             // first reply byte after a pre-send
    quint16 reply_timeout_long_ms = 500;       // first reply byte, models without pre-send
    quint16 inter_chunk_timeout_ms = 15;       // further reply bytes
    quint16 log_reply_timeout_ms = 150;        // archive records: first reply byte
    quint16 log_inter_chunk_timeout_ms = 50;   // archive records: further bytes
    quint16 firmware_reply_timeout_ms = 150;   // firmware blocks: first reply byte
    quint16 firmware_inter_chunk_timeout_ms = 50;
    quint16 filter_reply_timeout_ms = 10000;   // archive range search: the detector may take 10 s
    quint16 filter_inter_chunk_timeout_ms = 15;

    // --- Transactions ------------------------------------------------------
    // Each call sends one request, retries it until a good reply arrives or
    // the attempts are used up, and returns a result bit set (named in
    // link_vocabulary.h): 2 success;
    // 1 function not sent by this entry point (or reply function unknown);
    // 3, 4, 8 request refused by the register map or reply not decodable;
    // 16 request not written in time (port reopened); 32 no reply;
    // 64 / 128 exception reply with code 2 / 3; 256 empty, malformed or
    // corrupt reply; 512 exception reply with any other code (the detector
    // failed or was busy); 1024 the link's session ended during a job (see
    // LinkJob). Callers test Link::succeeded(result), or OR several
    // results and test Link::anyFailed().
    //
    // A transaction whose first attempt goes unanswered or is garbled may
    // still be answered late, by a detector that was only held up: before
    // the request is sent again, and after a good reply that came only to a
    // repeat, the line is left to fall silent and what arrives meanwhile is
    // dropped, so that such late replies never pass for the answer to a
    // later request. A transaction answered at its first attempt waits for
    // nothing.

    // Registers: kind 3 reads holding registers, 4 input registers, 16 writes
    // registers from the device image. Only the low 4 bits of page are used
    // (channels 0..9, 170 = 0xAA for the device-level page 0xA).
    quint16 Transmit_command(quint8 kind, quint8 page, quint16 reg, quint16 count);
    // Attempts of one Transmit_command. A caller that asks a question whose
    // usual answer is silence may lower it for that one request, so that
    // silence does not cost ten timeouts.
    int transmit_attempts = 10;
    // Archive records (kind 12): `count` records from record number `start`
    // into archiv_read_mas. page is not used.
    quint16 Transmit_command_log(quint8 kind, quint8 page, quint16 start, quint16 count);
    // Archive range (kind 20) for the time window start..stop (device time):
    // sets address_archiv_start and address_archiv_stop.
    quint16 Transmit_filter_log(quint8 kind, quint32 start, quint32 stop);
    // Firmware block (kind 14 to the bootloader, 15 to running firmware) of
    // `length` bytes (at most 246) for image address `address`; the reply
    // must echo the low 16 bits of the address.
    quint16 Transmit_Firmware(quint8 kind, quint32 address, const quint8 *data, quint8 length);

    // --- Link session --------------------------------------------------------
    // A detector that restarts, or a cable pulled and plugged back, hangs up
    // the line: the next request cannot be written, and the engine reopens
    // the port by its name, now a new session with a detector that knows
    // nothing of what was sent before. link_session counts these openings.
    //
    // A job (a parameter save, a configuration load, an archive download, a
    // firmware transfer: anything whose requests only make sense together)
    // holds a LinkJob while it runs. Its session is the one its first request
    // is written on; once the port has been reopened every further
    // transaction of the job, and the one that saw the reopen, ends at once
    // with ResultSessionLost and sends nothing, so that nothing (no commit,
    // no further block) reaches the new session. link_session_lost then stays
    // set until the next job starts, for the message. The reopen itself is
    // kept: the next job starts on the new session.
    quint32 link_session = 0;
    bool link_session_lost = false;

    class LinkJob
    {
    public:
        explicit LinkJob(Command &command);
        ~LinkJob();
        LinkJob(const LinkJob &) = delete;
        LinkJob &operator=(const LinkJob &) = delete;
        // The job expects the detector to restart here (into its
        // bootloader): its session becomes the one its next request is
        // written on.
        void expectRestart();
        bool sessionLost() const { return m_command.link_session_lost; }

    private:
        Command &m_command;
    };

    // The text that tells the operator a job ended because the link's session
    // ended, to follow the job's own error text.
    static QString SessionLostText();

    // The result of the last exchange that went to the line (or was stopped
    // by a lost session); offline exchanges and requests refused before
    // sending leave it as it was.
    quint16 last_result = Link::ResultOk;
    // The failed results of such exchanges ORed together since a caller
    // last cleared it: a command that goes on after a failed write (and ORs
    // the results) explains its failure from this.
    quint16 failed_results = 0;

    // Why an exchange failed, in the technician's words, to follow
    // "Ошибка обмена данными": the detector does not answer (the cable), its
    // reply was corrupt, it does not fit the request, the detector refused
    // the request with a Modbus exception, or the link's session ended.
    // `result` may be the OR of several results: each reason appears once,
    // one a line. Empty for success.
    static QString ExchangeFailureReason(quint16 result);

    // --- Frame codec ---------------------------------------------------------
    // Request builders: fill `buffer` from byte 0 and return the frame length
    // without CRC. A value of 4 or less (or 8 from function 16) is not a
    // length but a refusal, and nothing is to be sent.
    // The address word is page * 4096 + register number.
    int TransmitFunc3(quint16 address, quint16 count, quint8 *buffer);
    int TransmitFunc4(quint16 address, quint16 count, quint8 *buffer);
    int TransmitFunc12(quint16 start, quint16 count, quint8 *buffer);
    // Takes the register values from the device image (EncodeFunc16).
    int TransmitFunc16(quint16 address, quint16 count, quint8 *buffer);
    // Firmware blocks; a block longer than 246 bytes (which with its header
    // and CRC would not fit tx_buffer) is refused with 4.
    int TransmitFunc14(quint32 address, const quint8 *data, quint8 length, quint8 *buffer);
    int TransmitFunc15(quint32 address, const quint8 *data, quint8 length, quint8 *buffer);
    int TransmitFunc20(quint32 start, quint32 stop, quint8 *buffer);

    // Whether a read may start at (page, reg): 2, or 4 when the register map
    // of `function` (3 or 4) does not know the register as the start of a
    // read, in which case the request is not sent. Virtual like the maps.
    virtual quint16 CheckReadStart(quint8 function, quint8 page, quint16 reg);

    // Reply dispatcher. `reply` is a whole frame whose CRC has been checked;
    // `address` is the full address word (functions 3, 4), the register
    // number without page (6, 16) or the low 16 bits of the image address
    // (14, 15). `length` is the number of bytes received, CRC included; -1
    // means the caller vouches that the buffer holds the frame as long as it
    // announces itself. Returns 2 good, 1 unknown function, 3/4/8 from the
    // checks and decoders, 64 / 128 for exception codes 2 / 3 (any other
    // exception code counts as a good reply and changes nothing).
    quint16 Parsing_command(quint8 *reply, quint16 address, int length = -1);
    // Reply checks behind the dispatcher.
    quint16 CmdFunc16(const quint8 *reply, quint16 reg);             // echoed register, page ignored
    quint16 CmdFunc14(const quint8 *reply, quint16 address_low);     // echoed image address
    quint16 CmdFunc15(const quint8 *reply, quint16 address_low);
    quint16 CmdFunc12(const quint8 *reply, int length = -1);         // records into archiv_read_mas
    quint16 CmdFunc20(const quint8 *reply, int length = -1);         // archive range
    // Size of one archive record of this model in bytes (0: the model keeps
    // no archive the tool can read).
    int ArchiveRecordSize() const;

    // Opens the progress display of a long job (archive download and
    // synchronisation, file loads, firmware transfer) on `ui`: in the
    // program the window-modal "Пожалуйста подождите" dialog, in tests a
    // recorder. The job drives and closes it through `ui`.
    static void ProgressDialogInit(JobUi &ui, const QString &label, const QString &cancelText,
                                   int minimum, int maximum);

    // --- Archive replies ---------------------------------------------------
    // Records of the last function 12 reply, packed back to back, and the
    // first and last record numbers of the range the last function 20 reply
    // found (the archive download then advances the first).
    quint8 archiv_read_mas[kArchiveReadBufferSize] = {};
    quint32 address_archiv_start = 0;
    quint32 address_archiv_stop = 0;
    // Records the last function 12 reply carried (its count byte), which
    // may be fewer than were asked for.
    int archive_records_received = 0;

    // --- Codec state -------------------------------------------------------
    // Decoding: data bytes of the reply not yet consumed; encoding: registers
    // not yet placed in the request.
    quint16 codec_remaining = 0;
    quint8 *codec_cursor = nullptr;        // next byte to read or to fill
    quint8 *codec_byte_count_ptr = nullptr; // byte-count byte of a function 16 request
    qint16 codec_frame_length = 0;          // function 16 request built so far
    quint8 tx_buffer[256] = {};
    quint8 rx_buffer[3000] = {};

    // Word codec used by the register maps (high byte first on the wire).
    // Places one register value in the function 16 request; true when the
    // last requested register has been placed.
    bool CMD_PUT_WORD_OUT_REG(quint16 value);
    // Takes one register value from the reply; true when the reply data is used up.
    bool CMD_SAVE_SAME_WORD(quint16 &target);
    // The same without the end test, for decoders that convert the word first.
    void CMD_SAVE_SAME_WORD_2(quint16 &target);

    // --- Register maps (register_map.cpp) -----------------------------------
    // Decoders: the codec has set codec_cursor to the first register value of
    // the reply and codec_remaining to its byte count (even, at least 2, and
    // inside the received frame). They store registers
    // starting at (page, reg) into the device image and return 2 (stored),
    // 3 (more input registers than expected), 4 (register outside the map)
    // or 8 (the count runs past the end of a register block).
    // Virtual so that link tests can stand in for the maps.
    virtual quint16 CmdFunc3(quint8 page, quint16 reg);
    virtual quint16 CmdFunc4(quint8 page, quint16 reg);
    // Encoder: the codec has written the function 16 header and set
    // codec_cursor, codec_byte_count_ptr, codec_frame_length and
    // codec_remaining (the register count). Places the values of the
    // registers starting at (page, reg) with CMD_PUT_WORD_OUT_REG and returns
    // 2, or refuses with 3 (register 0x018C of layout p1), 4 (register
    // outside the map) or 8 (count past the end of a block).
    virtual quint16 EncodeFunc16(quint8 page, quint16 reg);

private:
    // What the last layout probe was sent for (LayoutKnown).
    bool layout_probed = false;
    quint32 layout_session = 0;
    quint16 layout_code = 0;

    // The running job's session (LinkJob): nested jobs share the outermost.
    int job_depth = 0;
    bool job_session_known = false;
    quint32 job_session = 0;
    // True (and link_session_lost set) when a job runs whose session ended.
    bool JobSessionEnded();
    // Reads and drops what the line brings until it has been silent for
    // `quiet_ms`, for at most `budget_ms`.
    void SettleLine(int quiet_ms, qint64 budget_ms);

    // How one entry point runs its attempts.
    struct LinkProfile
    {
        enum PreSend { NoPreSend, PreSendOnce, PreSendEveryAttempt };
        int attempts;
        PreSend preSend;
        int preSendWriteWaitMs;
        int preSendReadWaitMs;
        int writeWaitMs;
        int firstByteTimeoutMs;
        int interChunkTimeoutMs;
        bool pauseAfterEveryCrcError; // false: only after the first of the call
    };
    // Sends the request of `frame_length` bytes in tx_buffer (CRC appended
    // here) with the attempts of `profile`. `request_count` is the register
    // count of a function 3/4 request (checked against the reply), else 0.
    quint16 RunTransaction(const LinkProfile &profile, int frame_length,
                           quint16 reply_address, quint16 request_count);
    void SendPreSend(const LinkProfile &profile);
    // Reads one reply into rx_buffer. It ends as soon as it is complete by
    // length with a good CRC, else at the first silence longer than the
    // inter-chunk timeout, and in any case within a fixed time after its
    // first byte. Returns its length, 0 when nothing came, or -1 when it
    // would not fit rx_buffer.
    int ReceiveReply(int first_byte_timeout_ms, int inter_chunk_timeout_ms);
    // Length of a whole reply as its first `received` bytes announce it:
    // from the function byte, the byte count of functions 3 and 4 and the
    // record count and record size of function 12. 0 while it cannot tell
    // (too few bytes, an unknown function, a model without archive records).
    int ExpectedReplyLength(const quint8 *reply, int received) const;

public:
    // --- Device image operations: register maps, parameter sets, derived
    // values (register_map.cpp, parameter_sets.cpp). Declarations below.

    // Recomputes discreteness_display and discreteness_base of record
    // `channel` of the layout in use from its display_format.
    void UpdateDiscreteness(int channel);
    // Factor from channel `channel`'s base unit to its displayed unit
    // (displayed value = base value x factor); 1 where the unit coefficients
    // would divide by zero, the layout is unknown or the factor would not be
    // a finite positive number.
    float UpdateConversionFactor(int channel);
    // Per-channel factors taken by the archive report when it writes a header.
    double conversion_factor_mas[10] = {1.0};

    // Register counts of the layout p1 parameter-set reads: [row][0] channel
    // settings from 0x0102, [row][1] device input registers from 0x0011.
    static constexpr quint16 count_reg_fw[2][2] = {{55, 7}, {55, 9}};
    // Row of count_reg_fw for the connected model and firmware.
    int count_reg_fw_Protocol_2() const;

    // Sets device_time and utc_offset_s of the layout in use from the PC
    // clock, before the clock registers are written.
    void SetDeviceClockFromPc();

    // Parameter sets of layout p1. mode 1: refresh with clock (inputs_only
    // skips the channel settings); mode 2: live inputs only; other: full read
    // after connecting. Returns 0 when a transaction that must succeed failed,
    // otherwise 1.
    int Read_Param_Protocol_2(int mode, bool inputs_only);
    // Writes what the logged-in account may change; with_adc also writes the
    // ADC values (production account). True on success.
    bool Write_Param_Protocol_2(bool with_adc);
    // Writes channel current_channel's parameter blocks, commits them and
    // reads them back (both layouts). True on success.
    bool Write_Param_one_chan();
    // Writes the correction tables of channel current_channel (temperature
    // and span tables; on layout p1 also the zero-temperature table), then
    // the commit register, which is sent even after a failed table write.
    // True when both writes succeeded; under another layout only the commit
    // is sent. A current_channel outside 0..9 sends nothing and fails.
    bool Write_Tables_one_chan();
    // Immediate device-level writes of the device options page: the buzzer
    // setting (sound_pwm, register 0x0200) and the reference temperature of
    // the built-in sensor (temp_sensor_calib_value, register 0x0256).
    // Each returns the transaction result. Read_Sound_Pwm reads the buzzer
    // setting back (layout p0 keeps it outside the refresh's blocks).
    quint16 Write_Sound_Pwm();
    quint16 Read_Sound_Pwm();
    quint16 Write_Temp_Sensor_Calib();
    // Sets (on) or clears (off) the FID switch of every channel that has a
    // PID sensor and writes its flags to the detector. Returns the OR of the
    // writes' results (2 when nothing was written or nothing failed).
    quint16 Turn_on_FID(bool on);

    // --- Model ----------------------------------------------------------------
    // Stores `code` in device_code and, for a model with constants, its
    // channel count, channel-off code and device time unit (the bootloader,
    // 999, keeps those of the model it was started from). False for a code
    // the model table does not know.
    bool SetModel(quint16 code);
    // The model table's row of device_code (defaults for an unknown code).
    const DeviceModel &model() const { return models::of(device_code); }

    // --- Sequences of the main window's refresh and parameter commands -------
    // Layout p0 twins of the sequences above (parameter_sets.cpp).
    //
    // Writes the PC clock to a first-protocol detector: the time alone at
    // 0x0100 of page 0 on the single-channel models, else the UTC offset and
    // the time from 0x00FE. True when the write succeeded.
    bool WriteClockProtocol0();
    // Sets the detector's clock to the PC's: the first-protocol write above,
    // or on layout p1 the UTC offset and the time from 0x00FE of the device
    // page, as every refresh writes them. True when the write succeeded;
    // false on an unknown layout.
    bool WriteClock();
    // The refresh's reads of a first-protocol detector for the tab `tab`:
    // the clock write, then the blocks of the model's family; with `auto_on`
    // (automatic refresh) the per-channel parameter blocks are skipped on the
    // M4 and M4 Plus. False at the first transaction that must succeed and
    // failed; a model without first-protocol blocks reads nothing after the clock.
    bool ReadTabBlocksProtocol0(Tab tab, bool auto_on);
    // Both layouts: Read_Param_Protocol_2(1, auto_on) on p1,
    // ReadTabBlocksProtocol0 on p0, nothing (true) on any other layout.
    bool ReadTabBlocks(Tab tab, bool auto_on);
    // Full read of a first-protocol detector after connecting: every block
    // of the model's family; results are not examined.
    void ReadAllProtocol0();
    // Full read of every rebuild: the layout probe and the menu language,
    // then (while connected) protocol_version from the probe, then the full
    // read of that layout. Once the connected detector has been read whole
    // (LayoutKnown), a rebuild for another language or account on the same
    // link reads only the menu language: no probe, no blocks.
    void Read_Param_All();

    // --- Register layout of the connected detector ---------------------------
    // A first-protocol detector answers the layout probe with silence, which
    // costs every attempt's reply timeout (about five seconds on a 404). The
    // answer holds as long as the link does: it is known after a probe on the
    // open port until the port is reopened (a new session), the model code
    // changes (the bootloader and back) or a new connection starts
    // (ForgetLayout, called whenever the port is opened for a detector).
    bool LayoutKnown() const;
    void ForgetLayout() { layout_probed = false; }
    // The writes of a parameter save (full = false) or of a whole parameter
    // set (full = true) to a first-protocol detector, scoped by model family
    // and logged-in account. False at the first failed write.
    bool WriteParamsProtocol0(bool full);
    // Both layouts: clock and WriteParamsProtocol0(full) on p0,
    // Write_Param_Protocol_2(full) on p1, nothing (true) otherwise.
    bool WriteParamSet(bool full);
    // "Сохранить параметры": WriteParamSet(false), then the commit register.
    // True when everything succeeded; nothing is committed after a failure.
    bool Save_Param();
    // The whole parameter set: WriteParamSet(true), then the commit register,
    // the factory one when `factory` is set.
    bool Write_All_Param(bool factory);
};
