// The named register blocks against the register map: each lies inside one
// run of the map of its layout in every direction it is used, starts at the
// first register of a field, ends at the last register of a field, and runs
// from the field its name claims to the field its name claims.
#include "command.h"
#include "register_blocks.h"

#include <QtTest>

// Registering RegisterBlock as a metatype is what lets it be a QTest data column, so that
// addColumn<RegisterBlock> and QFETCH(RegisterBlock, block) compile.
Q_DECLARE_METATYPE(RegisterBlock)

namespace {

// These are bit flags with Both equal to Read | Write, so blockMatchesMap tests each direction on
// its own with use & Read and use & Write, and a Both row is checked twice.
enum Use { Read = 1, Write = 2, Both = 3 };

} // namespace

class tst_register_blocks : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a block and the layout and code it is mapped with, the directions it is used
    // in, and the fields its first and last registers must fall in. blockMatchesMap turns these
    // into checks on every register of the block.
    void blockMatchesMap_data()
    {
        using namespace Blocks;
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("code"); // picks the layout p0 input map
        QTest::addColumn<RegisterBlock>("block");
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("lastField");
        // This is true only for the P1::UserSettings row, whose last register lies in
        // channel.alarm_threshold_4 without ending it; for every other row the last register must
        // end its field.
        QTest::addColumn<bool>("endsInsideField");

        // Row names are QByteArray so that the shared loop below can prefix "p0 " or "p1 ".
        // insideField defaults to false, so only the row that passes true allows a block to end
        // mid-field.
        const auto row = [](const QByteArray &name, int layout, int code, RegisterBlock b, int use, const char *first,
                            const char *last, bool insideField = false) {
            QTest::newRow(name.constData()) << layout << code << b << use << QString::fromLatin1(first)
                                << QString::fromLatin1(last) << insideField;
        };
        // Archive, SoundPwm and TempSensorCalib are run against both layouts with the same
        // expected field names, so each must sit on identically named fields in the p0 and p1
        // maps.
        for (int layout : {0, 1}) {
            const QByteArray p = layout == 0 ? "p0 " : "p1 ";
            row(p + "Archive", layout, 404, Archive, Both, "device.archive_interval", "device.archive_enabled");
            row(p + "SoundPwm", layout, 404, SoundPwm, Both, "device.sound_pwm", "device.sound_pwm");
            row(p + "TempSensorCalib", layout, 404, TempSensorCalib, Write, "ident.temp_sensor_calib_value",
                "ident.temp_sensor_calib_value");
        }

        // This row is Write only because in p0 the UTC offset register exists for writing but not
        // for reading; registersOutsideTheMap checks this directly at 0x00FE.
        row("P0::ClockWithOffset", 0, 404, P0::ClockWithOffset, Write, "device.utc_offset_s", "device.device_time");
        row("P0::Clock", 0, 411, P0::Clock, Both, "device.device_time", "device.device_time");
        row("P0::Record", 0, 404, P0::Record, Both, "device.device_time", "channel.adc_calib_value");
        row("P0::RecordWithoutAdc", 0, 404, P0::RecordWithoutAdc, Write, "device.device_time",
            "channel.span_table_coef[9]");
        row("P0::UserSettings", 0, 404, P0::UserSettings, Write, "device.device_time", "channel.stel_interval");
        row("P0::AdminSettings", 0, 404, P0::AdminSettings, Write, "device.device_time", "channel.pga_index");
        row("P0::ProductionTail", 0, 404, P0::ProductionTail, Write, "device.hardware_version",
            "channel.adc_calib_value");
        row("P0::ChannelStatus2", 0, 404, P0::ChannelStatus2, Read, "channel.channel_status_2",
            "channel.channel_status_2");
        row("P0::Tables", 0, 404, P0::Tables, Write, "channel.temp_table_temp[0]", "channel.span_table_coef[9]");
        row("P0::ZeroTable", 0, 420, P0::ZeroTable, Both, "zero_table.zero_table_temp[0]",
            "zero_table.zero_table_value[9]");
        row("P0::SensorConfig", 0, 420, P0::SensorConfig, Both, "channel.sensor_config", "channel.sensor_config");
        row("P0::Status", 0, 404, P0::Status, Both, "device.device_options", "channel.channel_status");
        row("P0::DeviceStatus", 0, 404, P0::DeviceStatus, Both, "device.device_options", "device.device_status");
        row("P0::DeviceStatusWord", 0, 404, P0::DeviceStatusWord, Write, "device.device_status",
            "device.device_status");
        row("P0::ChannelStatus", 0, 404, P0::ChannelStatus, Write, "channel.channel_flags", "channel.channel_status");
        row("P0::ChannelFlags", 0, 404, P0::ChannelFlags, Write, "channel.channel_flags", "channel.channel_flags");
        row("P0::AutoZeroBit", 0, 404, P0::AutoZeroBit, Write, "channel.channel_flags", "channel.channel_flags");
        row("P0::OptionBits", 0, 404, P0::OptionBits, Write, "channel.channel_flags", "device.device_options");

        // Every P0In row is Read only, since blockMatchesMap fails any Input-space block marked
        // for writing. The one-channel blocks end in channel0 fields and the four-channel ones in
        // channel3 fields.
        row("P0In::CalibOneChannel", 0, 411, P0In::CalibOneChannel, Read, "channel0.calib_concentration_measured",
            "channel0.calib_coefficient");
        row("P0In::CalibFourChannels", 0, 404, P0In::CalibFourChannels, Read,
            "channel0.calib_concentration_measured", "channel3.calib_coefficient");
        row("P0In::LiveStatusFourChannels", 0, 404, P0In::LiveStatusFourChannels, Read, "channel0.channel_flags",
            "channel3.channel_status");
        row("P0In::LiveValuesOneChannel", 0, 411, P0In::LiveValuesOneChannel, Read,
            "channel0.last_calibration_time", "channel0.input_value_60");
        row("P0In::LiveValuesFourChannels", 0, 404, P0In::LiveValuesFourChannels, Read,
            "channel0.last_calibration_time", "channel3.input_value_60");
        row("P0In::DeviceInputs", 0, 420, P0In::DeviceInputs, Read, "device.last_bump_time",
            "device.battery_voltage_mv");
        row("P0In::ChannelLive", 0, 421, P0In::ChannelLive, Read, "channel.calib_concentration_measured",
            "channel.input_value_60");

        row("P1::Clock", 1, 404, P1::Clock, Both, "device.utc_offset_s", "device.device_time");
        row("P1::ChannelSettings", 1, 404, P1::ChannelSettings, Both, "channel.channel_page", "channel.warmup_time");
        row("P1::UserSettings", 1, 404, P1::UserSettings, Write, "channel.channel_page", "channel.alarm_threshold_4",
            true);
        row("P1::AdminSettings", 1, 404, P1::AdminSettings, Write, "channel.channel_page", "channel.rgain_index");
        row("P1::Tables", 1, 404, P1::Tables, Both, "channel.temp_table_temp[0]", "channel.zero_table_value[9]");
        row("P1::DeviceSettings", 1, 404, P1::DeviceSettings, Both, "device.sound_pwm", "device.battery_limit_2");
        row("P1::DeviceStatus", 1, 404, P1::DeviceStatus, Both, "device.device_options", "device.device_status_2");
        row("P1::ChannelFlags", 1, 404, P1::ChannelFlags, Write, "channel.channel_flags", "channel.channel_flags");
        row("P1::ChannelStatus", 1, 404, P1::ChannelStatus, Write, "channel.channel_flags",
            "channel.channel_status_2");
        row("P1::Adc", 1, 404, P1::Adc, Both, "channel.adc_zero", "channel.adc_calib_value");
        row("P1::Navigation", 1, 404, P1::Navigation, Both, "device.gps_config", "device.gps_config");

        row("P1In::DeviceInputs", 1, 404, P1In::DeviceInputs, Read, "ident.firmware_version", "device.pressure");
        row("P1In::ChannelLive", 1, 404, P1In::ChannelLive, Read, "channel.calib_concentration_measured",
            "channel.sensor_humidity");
        row("P1In::ChannelCalibAndValues", 1, 404, P1In::ChannelCalibAndValues, Read,
            "channel.calib_concentration_measured", "channel.input_value_72");
        row("P1In::BleAddress", 1, 404, P1In::BleAddress, Read, "ident.ble_mac", "ident.ble_mac");

        // The layout p1 reads cut to a model's counts (count_reg_fw rows).
        const char *const inputsEnd[] = {"device.battery_voltage_mv", "device.pressure"};
        // Row r of Command::count_reg_fw gives two counts: column 0 cuts P1::ChannelSettings and
        // column 1 cuts P1In::DeviceInputs. The cut settings still end at channel.warmup_time,
        // while the cut inputs end at device.battery_voltage_mv for row 0 and at device.pressure
        // for row 1.
        for (int r = 0; r < 2; ++r) {
            row(QByteArray("P1::ChannelSettings row ") + QByteArray::number(r), 1, 404,
                P1::ChannelSettings.first(Command::count_reg_fw[r][0]), Both, "channel.channel_page",
                "channel.warmup_time");
            row(QByteArray("P1In::DeviceInputs row ") + QByteArray::number(r), 1, 404,
                P1In::DeviceInputs.first(Command::count_reg_fw[r][1]), Read, "ident.firmware_version",
                inputsEnd[r]);
        }
    }

    // For each direction that use selects, every register of the block is mapped, and all of them
    // must exist in the same run as the first. The first register must start a field, and for
    // reads it must also be a place where a read may start. The last register must end its field
    // unless endsInsideField is set, and both field names must match the row.
    void blockMatchesMap()
    {
        QFETCH(int, layout);
        QFETCH(int, code);
        QFETCH(RegisterBlock, block);
        QFETCH(int, use);
        QFETCH(QString, firstField);
        QFETCH(QString, lastField);
        QFETCH(bool, endsInsideField);

        // An empty block would make at(block.count - 1) look up the register before block.start.
        QVERIFY(block.count > 0);
        // A row that marks an Input-space block for writing fails here, before any register is
        // mapped.
        QCOMPARE(use & Write && block.space == RegisterSpace::Input, false); // input registers are never written
        for (bool write : {false, true}) {
            if (!(use & (write ? Write : Read)))
                continue;
            // The address is cast to quint16, so block.start + i is taken modulo 0x10000.
            const auto at = [&](int i) {
                return mappedRegister(layout, block.space, write, quint16(block.start + i), quint16(code));
            };
            const MappedRegister first = at(0);
            const MappedRegister last = at(block.count - 1);
            QVERIFY2(first.exists, write ? "first register not writable" : "first register not readable");
            // The readStart flag is checked only for reads; a write needs its first register to
            // exist and to sit in the run, but not to be a read start.
            if (!write)
                QVERIFY2(first.readStart, "a read cannot start at the first register");
            // Comparing every register's run against the first one's catches a block that crosses
            // from one run of the map into the next. The message prints the address in hex padded
            // to four places, so start 0x0100 with i = 3 prints " 103".
            for (int i = 0; i < block.count; ++i) {
                const MappedRegister r = at(i);
                QVERIFY2(r.exists && r.run == first.run,
                         qPrintable(QStringLiteral("register %1 outside the run").arg(block.start + i, 4, 16)));
            }
            QVERIFY2(first.fieldStart, qPrintable(QStringLiteral("starts inside ") + first.field));
            // The comparison runs both ways: an ordinary row fails if its last register stops
            // mid-field, and the flagged row fails if its last register does end the field.
            QCOMPARE(last.fieldEnd, !endsInsideField);
            QCOMPARE(first.field, firstField);
            QCOMPARE(last.field, lastField);
        }
    }

    // The map itself: a block one register too long or too short of a
    // 32-bit field is caught by the field boundaries.
    void fieldBoundaries_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("reg");
        QTest::addColumn<bool>("fieldStart");
        QTest::addColumn<bool>("fieldEnd");
        QTest::addColumn<QString>("field");
        // Each row reads one holding register with code 404. 0x0100 and 0x0101 are the two halves
        // of the 32-bit device.device_time, so only the first starts the field and only the second
        // ends it. A one-register field such as a table element both starts and ends at its
        // register.
        QTest::newRow("p0 device time low half") << 0 << 0x0100 << true << false << "device.device_time";
        QTest::newRow("p0 device time high half") << 0 << 0x0101 << false << true << "device.device_time";
        QTest::newRow("p0 sensor name middle") << 0 << 0x010F << false << false << "channel.sensor_name";
        QTest::newRow("p0 table element") << 0 << 0x0129 << true << true << "channel.temp_table_temp[1]";
        QTest::newRow("p1 threshold 4 low half") << 1 << 0x010E << true << false << "channel.alarm_threshold_4";
        QTest::newRow("p1 gas formula end") << 1 << 0x0124 << false << true << "channel.gas_formula";
        QTest::newRow("p1 language") << 1 << 0x0700 << true << true << "trailer.device_language";
    }

    void fieldBoundaries()
    {
        QFETCH(int, layout);
        QFETCH(int, reg);
        QFETCH(bool, fieldStart);
        QFETCH(bool, fieldEnd);
        QFETCH(QString, field);
        // The lookup is always a read in Holding space with code 404, so these rows describe the
        // read map only.
        const MappedRegister r = mappedRegister(layout, RegisterSpace::Holding, false, quint16(reg), 404);
        QVERIFY(r.exists);
        QCOMPARE(r.fieldStart, fieldStart);
        QCOMPARE(r.fieldEnd, fieldEnd);
        QCOMPARE(r.field, field);
    }

    void registersOutsideTheMap()
    {
        // p0 keeps no UTC offset to read; 0x018C of p1 does not exist; input
        // registers are never written.
        QVERIFY(!mappedRegister(0, RegisterSpace::Holding, false, 0x00FE, 404).exists);
        // The same register does exist for writing, so whether a register exists depends on the
        // direction asked for.
        QVERIFY(mappedRegister(0, RegisterSpace::Holding, true, 0x00FE, 404).exists);
        QVERIFY(!mappedRegister(1, RegisterSpace::Holding, false, 0x018C, 404).exists);
        QVERIFY(!mappedRegister(1, RegisterSpace::Input, true, 0x0020, 404).exists);
        // Layout 2 maps nothing, not even 0x0100, which in p0 holds device.device_time.
        QVERIFY(!mappedRegister(2, RegisterSpace::Holding, false, 0x0100, 404).exists);
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application object. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_register_blocks)
#include "tst_register_blocks.moc"
