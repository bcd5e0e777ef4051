// Full configuration page of one channel (production account): the sensor
// class and maker with the measuring-circuit settings they need, the sensor's
// name, formula and units, the calibration coefficients with a one-channel
// write, the channel switch, the threshold notebook and the three correction
// tables (span linearisation, temperature and zero-temperature correction).
//
// The page edits the channel record of the device image in place; only
// "Записать" talks to the detector. The tables are cell widgets, so their
// edits reach the image only through UpdateConfig.
#pragma once

#include "channel_page.h"
#include <QVector>

namespace Ui {
class DeviceSetting_4_Window;
}
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTableWidget;

class DeviceSetting_4_Window : public ChannelPage
{
    Q_OBJECT
public:
    explicit DeviceSetting_4_Window(QWidget *parent = nullptr);
    ~DeviceSetting_4_Window() override;

    // Shows `channel` and redraws every widget from the device image.
    void UpdateParam(unsigned short channel);
    // Refills the displayed-unit and base-unit lists the sensor class allows.
    void UpdatecomboBoxUnitMeas(unsigned short channel);
    // Takes the three correction tables shown into the record of `channel`.
    void UpdateConfig(unsigned short channel);

    // Cell boxes of the correction tables: entries 0-9 column 0, 10-19 column 1.
    static constexpr int TableCells = 20;

private slots:
    void on_comboBoxConfigChan_activated(int index);
    void on_checkBox_stateChanged(int state);
    void on_lineEditSensorName_textEdited(const QString &text);
    void on_lineEditMolecularForm_textEdited(const QString &text);
    void on_doubleSpinBoxNumFormulaGas_valueChanged(double value);
    void on_doubleSpinBoxMolecularWeight_valueChanged(double value);
    void on_doubleSpinBoxLELCoeff_valueChanged(double value);
    void on_doubleSpinBoxCoef_Belead_Calib_valueChanged(double value);
    void on_comboBoxUnitMeas_activated(int index);
    void on_comboBoxDiscreteness_activated(int index);
    void on_comboBoxUnitMeas_2_activated(int index);
    void on_comboBoxDiscreteness_2_activated(int index);
    void on_comboBoxRload_activated(int index);
    void on_comboBoxRgain_activated(int index);
    void on_comboBoxRF_activated(int index);
    void on_comboBoxPGA_activated(int index);
    void on_spinBoxZeroADC_valueChanged(int value);
    void on_spinBoxSpanADC_valueChanged(int value);
    void on_spinBoxPidPeriod_valueChanged(int value);
    void on_spinBoxPidWarm_valueChanged(int value);
    void on_spinBoxPidRead_valueChanged(int value);
    void on_checkBoxSensorProtection_stateChanged(int state);
    void on_doubleSpinBoxSensorProtection_valueChanged(double value);
    void on_comboBoxUARTBT_activated(int index);
    void on_comboBoxUnitMeas_Calib_activated(int index);
    void on_doubleSpinBoxADC_Zero_valueChanged(double value);
    void on_doubleSpinBoxADC_Calib_Value_valueChanged(double value);
    void on_doubleSpinBoxConcCalibrGasCalc_valueChanged(double value);
    void on_pushButton_clicked();

    // Threshold notebook and options.
    void on_doubleSpinBoxLim_1_valueChanged(double value);
    void on_doubleSpinBoxLim_2_valueChanged(double value);
    void on_doubleSpinBoxLim_3_valueChanged(double value);
    void on_doubleSpinBoxLim_4_valueChanged(double value);
    void on_checkBoxLim1IncDec_stateChanged(int state);
    void on_checkBoxLim2IncDec_stateChanged(int state);
    void on_checkBoxLim3IncDec_stateChanged(int state);
    void on_doubleSpinBoxHist_1_valueChanged(double value);
    void on_doubleSpinBoxDeadZone_valueChanged(double value);
    void on_doubleSpinBoxDeadZone_2_valueChanged(double value);
    void on_checkBoxReceiptLimit_stateChanged(int state);
    void on_spinBoxIntervalBump_valueChanged(int value);
    void on_spinBoxIntervalCalib_valueChanged(int value);
    void on_comboBoxConfigFormula_activated(int index);
    void on_doubleSpinBoxLimitTWA_valueChanged(double value);
    void on_doubleSpinBoxLimitSTEL_valueChanged(double value);
    void on_spinBoxIntervalStel_valueChanged(int value);
    void on_checkBoxRangeCalibLim_stateChanged(int state);
    void on_doubleSpinBoxRangeCalibLim_valueChanged(double value);
    void on_checkBoxAutoCalibZero_stateChanged(int state);
    void on_spinBoxTimeWarm_valueChanged(int value);
    void on_spinBoxFilMiddleCount_valueChanged(int value);
    void on_comboBoxConfigChan_Pos_activated(int index);
    void on_myTableTemp_cellChanged(int row, int column);
    void on_myTableSpan_cellChanged(int row, int column);
    void on_myTableTemp_Zero_cellChanged(int row, int column);

private:
    void fillConfigTypes(quint16 fmt, quint8 variant);
    void applyCircuit(quint16 fmt, quint8 variant);
    void fillFormulaAndPosition();
    void showValues();
    void showLimits();
    void showTables();
    static QString directionText(int number, bool rising);

    void storeDirection(int number, QCheckBox *box, int state);
    // A measuring-circuit setting from a list (box null) or a spin box.
    void storeCircuit(ChannelSettings::Circuit which, QSpinBox *box, int value);
    void partialRefresh();
    void storeCell(QTableWidget *table, int row, int column);

    Ui::DeviceSetting_4_Window *ui;
    bool full_refresh = true;
    quint16 display_unit_base = 0;  // UnitMeasure index of the first displayed unit offered
    quint16 main_unit_base = 0;     // UnitMeasure index of the first base unit offered
    // What the configuration-type list offers: stored class and variant bits.
    struct ConfigItem
    {
        quint16 classBits;
        quint8 variant;
    };
    QVector<ConfigItem> configItems;
    // The zero-correction cells hold the table of this channel (-1: they were
    // never filled from the image, so UpdateConfig must not store them).
    int zeroTableChannel = -1;
    qint16 zeroTableLayout = -1;
    // The same for the span and temperature tables.
    int tablesChannel = -1;
    qint16 tablesLayout = -1;

    // Cells entered since the tables were last filled from the image: the
    // temperature table, then the span table; the zero-correction table.
    bool tableEdited[2 * TableCells] = {};
    bool zeroTableEdited[TableCells] = {};

    QDoubleSpinBox *spinBoxTemp[TableCells] = {};
    QDoubleSpinBox *spinBoxSpan[TableCells] = {};
    QDoubleSpinBox *spinBoxTemp_Zero[TableCells] = {};
};
