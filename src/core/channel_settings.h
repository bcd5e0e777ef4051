// One measuring channel of the device image, read and written in the units
// a technician sees. The two record layouts keep values differently: layout
// p0 holds 16-bit counts of the base unit's last decimal (thresholds 1..3
// keep their alarm direction in bit 15), layout p1 holds floats in the base
// unit (threshold directions in bits 10-12 of channel_flags). The settings
// pages and the calibration page go through this class and never touch the
// raw records.
//
// A ChannelSettings caches the unit factors of the channel when it is made
// (or refreshed): a page makes one when it redraws and stores with the
// factors it showed. The layout itself is read from the image at every call;
// on an unknown layout or a channel beyond the records, reads give 0 and
// writes store nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

class Command;

class ChannelSettings
{
public:
    ChannelSettings(Command &cmd, int channel);

    int channel() const { return ch; }
    // Layout p0 or p1 in use and a channel the image holds.
    bool valid() const;
    // Layout p1 in use (floats in the base unit) and a channel the image holds.
    bool floats() const;

    // Recomputes the unit factors from the record as it is now.
    void refresh();
    // Base unit -> displayed unit.
    double conversionFactor() const { return conversion; }
    // Layout p0: register count -> displayed unit.
    double rawFactor() const { return raw; }

    // What a store did: whether the field could not hold the value as
    // entered, and then what a box should show instead (the value stored).
    struct Stored
    {
        bool clamped = false;
        double shows = 0;
    };

    // --- Values in the displayed unit -------------------------------------
    enum class Value {
        CalibGas,            // concentration of the calibration gas
        CalibMeasured,       // concentration measured at calibration (read only)
        Threshold4,
        Hysteresis,
        DeadZone,
        DeadZone2,
        TwaLimit,
        StelLimit,
        ProtectionThreshold, // layout p0: a 15-bit count beside the switch bit
    };
    double value(Value which) const;
    Stored setValue(Value which, double shown);
    // Largest value an entry box may offer: 65535 counts on layout p0,
    // `floatCeiling` on layout p1, both in the displayed unit.
    double shownMaximum(double floatCeiling) const;

    // Alarm thresholds 1..3; a store keeps the direction.
    double threshold(int number) const;
    Stored setThreshold(int number, double shown);
    // Direction of threshold 1..3: rising, or (false) acting on a falling value.
    bool rising(int number) const;
    void setRising(int number, bool rising);

    // --- Option switches --------------------------------------------------
    // Each switch of the measuring circuit clears the "circuit changed" flag
    // so the detector takes the new setting.
    bool autoZero() const;
    void setAutoZero(bool on);
    bool rangeCalibLimitOn() const;
    void setRangeCalibLimitOn(bool on);
    bool protectionOn() const;
    void setProtectionOn(bool on);
    // Layout p1 only (layout p0 keeps neither; it reads false, stores nothing).
    bool receipt() const;
    void setReceipt(bool on);
    bool calibUnitVol() const;
    void setCalibUnitVol(bool on);
    // Clears the "circuit changed" flag.
    void markCircuitChanged();

    // --- Display format ---------------------------------------------------
    quint16 displayFormat() const;
    quint16 sensorConfig() const;
    quint8 variant() const;
    int unitShown() const;
    int unitBase() const;
    int decimalsShown() const;
    int decimalsBase() const;
    // Scale of the base value as the record keeps it (1, 10, 100, 1000).
    double baseScale() const;
    // Decimals code 0..3 of the displayed value and the display scale that
    // follows from it.
    void setDisplayDecimals(int code);
    // Displayed unit (a UnitMeasure index).
    void setDisplayUnit(int unit);
    // Base unit (a UnitMeasure index).
    void setBaseUnit(int unit);
    // Decimals code 0..3 of the base value and the base scale.
    void setBaseDecimals(int code);
    // Sensor class bits of display_format and variant bits of sensor_config.
    void setSensorType(quint16 classBits, quint8 variant);
    // Sensor classes display_format marks (more than one may be set).
    enum class SensorClass { Electrochemical, Oxygen, Pid, Optical, Catalytic };
    bool hasClass(SensorClass which) const;

    // Consecutive UnitMeasure entries a unit list offers: first..last.
    struct UnitRange
    {
        int first;
        int last;
    };
    // Displayed units the sensor class allows (aux units of an infrared
    // module come from bits 3-4 of sensor_config).
    UnitRange displayedUnits() const;
    // Base (main) units the sensor class allows.
    UnitRange mainUnits() const;
    static UnitRange displayedUnits(quint16 fmt, quint16 sensorConfig);
    static UnitRange mainUnits(quint16 fmt);

    // LCD formula 0..4 (layout p0 keeps 0..3, one bit per formula).
    int formula() const;
    void setFormula(int index);
    // Position on the board (cell index).
    int position() const;
    void setPosition(int index);

    // --- Identity and coefficients ----------------------------------------
    bool channelOn() const;
    // The channel's status word (alarms, sensor fault, warnings; on layout p1
    // its low half).
    quint16 channelStatus() const;
    // On: channel_page is the channel's own number; off: the off code.
    void setChannelOn(bool on);
    QString sensorName() const;
    void setSensorName(const QString &text);
    QString gasFormula() const;
    void setGasFormula(const QString &text);
    int formulaGasNumber() const;
    void setFormulaGasNumber(double number);
    // Unit coefficients (ppm -> mg/m3, %LEL): layout p0 keeps hundredths in
    // a 16-bit register (rounded to 0.01 and held to 0..655.35), layout p1
    // the float as entered.
    double molecularWeight() const;
    void setMolecularWeight(double value);
    double lelCoefficient() const;
    void setLelCoefficient(double value);
    static float unitCoefficient(int layout, double value);
    // BELEAD BLDM calibration coefficient (layout p1, sensor_param_2 / 10^4).
    double beleadCoefficient() const;
    void setBeleadCoefficient(double value);
    double calibCoefficient() const;
    // Percent 0..100.
    int rangeCalibLimit() const;
    void setRangeCalibLimit(double percent);

    // --- Intervals --------------------------------------------------------
    // Days.
    int calibInterval() const;
    // Time of the last calibration, device time units since 1970-01-01 UTC.
    quint32 lastCalibrationTime() const;
    void setCalibInterval(int days);
    // Device-level bump-test interval, days.
    int bumpInterval() const;
    void setBumpInterval(int days);
    // STEL interval: minutes shown, device time units stored (truncated,
    // held to 0..65535 units).
    int stelIntervalShown() const;
    Stored setStelInterval(double shown);
    // Layout p1 only.
    int warmupTime() const;
    void setWarmupTime(int seconds);
    int filterAverageCount() const;
    void setFilterAverageCount(int count);

    // --- Measuring circuit -------------------------------------------------
    // Each store clears the "circuit changed" flag first.
    enum class Circuit {
        Rload,   // layout p0 only; keeps the protection switch bit
        Rgain,
        Rf,      // layout p0 only
        Pga,
        UartBaud, // layout p1 only (sensor_param_1)
        ZeroAdc,  // sensor_param_1
        SpanAdc,  // sensor_param_2
        PidPeriod, // sensor_param_2
        PidWarm,  // sensor_param_1 bits 0-7
        PidRead,  // sensor_param_1 bits 8-15
    };
    int circuit(Circuit which) const;
    void setCircuit(Circuit which, int value);
    // ADC values of the calibration (truncated, held to 0..65535).
    int adcZero() const;
    void setAdcZero(double value);
    int adcCalibValue() const;
    void setAdcCalibValue(double value);
    int adcCurrent() const;

    // Values the calibration page shows (layout p1 only, else 0).
    double sensorTemperature() const;
    double sensorHumidity() const;
    double calibTemperature() const;
    // The service value of the last calibration, base unit times `factor`.
    double calibServiceValue(double factor) const;

    // --- Correction tables --------------------------------------------------
    // Rows 0..9; column 0 the temperature (degrees C) or the concentration
    // (base unit), column 1 the coefficient or the zero value (base unit).
    enum class Table { Temperature, Span, Zero };
    double tableCell(Table table, int row, int column) const;
    // The value entered is taken in single precision and truncated; a value
    // the field cannot hold is held at its limit.
    Stored setTableCell(Table table, int row, int column, double value);
    // Whether the zero-correction table lives in the image for this channel
    // (layout p1 always; layout p0 only on models with a zero table).
    bool hasZeroTable() const;

    // --- Fixed-size text fields ---------------------------------------------
    // Text of a fixed-size field: its bytes as UTF-8 up to the first zero byte.
    template <std::size_t N>
    static QString fieldText(const char (&field)[N])
    {
        return QString::fromUtf8(field, int(qstrnlen(field, N)));
    }
    // Stores the UTF-8 bytes of `text` zero-filled; a character that would
    // not fit whole is left out rather than cut in two.
    template <std::size_t N>
    static void setFieldText(char (&field)[N], const QString &text)
    {
        std::memset(field, 0, N);
        int used = 0;
        for (int i = 0; i < text.size();) {
            const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QByteArray bytes = text.mid(i, len).toUtf8();
            if (used + bytes.size() > int(N))
                break;
            std::memcpy(field + used, bytes.constData(), size_t(bytes.size()));
            used += bytes.size();
            i += len;
        }
    }

    // A divisor taken from the image: a scale never computed holds 0, which
    // must not divide anything.
    static double divisor(quint16 value) { return value ? double(value) : 1.0; }
    // A register count for `counts`: rounded to the nearest integer (ties to
    // even) and held to 0..max.
    static quint16 toCount(double counts, double max, bool *clamped);
    // A base-unit float for a displayed value, held to single precision.
    static float toBaseValue(double value, double factor, bool *clamped);
    // `value` when it is finite, else 0.
    static double shown(double value);

private:
    bool p0() const;
    template <typename Fn>
    auto onRecord(Fn fn) const;
    template <typename Fn>
    auto onRecord(Fn fn);
    bool flag(quint32 bit) const;
    void setFlag(quint32 bit, bool on);

    Command *cmd;
    int ch;
    double conversion = 1.0;
    double raw = 1.0;
};
