/*
 * Runs the connection dialog: it lists serial ports in an editable combo box, keeps the chosen
 * name in the shared Command singleton, and on Connect hands that port to DetectorSession::open.
 * It then turns the session outcome into a message, or enables the main window through Update_Dev.
 * Disconnecting, picking another port or failing to recognise the model all lead to
 * Disable_main_function, which clears the device code, closes the port and marks the line offline.
 * The Out button offers offline models built once from the model table, and sets the device code
 * and layout without any port. The Connect button's text doubles as the dialog's connected state.
 */
#include "connect_com_port.h"
#include "ui_connect_com_port.h"

#include "accounts.h"
#include "busy_cursor.h"
#include "command.h"
#include "detector_session.h"
#include "link_activation.h"
#include "mainwindow.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <QStatusBar>
#include <QVector>

namespace {

// One entry of the offline list: the model's untranslated name, its device code and the layout (0
// or 1) it is worked with.
struct OfflineModel
{
    const char *name; // untranslated, context "Connect_com_port"
    quint16 code;
    qint16 protocol;
};

// Offline models in the order the item dialog offers them: the models of
// layout p0 in table order, then those of layout p1.
const QVector<OfflineModel> &offlineModels()
{
    // Built on the first call and kept for the program's lifetime. All p0 entries come before all
    // p1 entries. A model with names for both layouts appears twice, and a model with neither name
    // is left out; for example, a model with only offlineNameP1 set appears only in the second
    // block.
    static const QVector<OfflineModel> list = [] {
        QVector<OfflineModel> out;
        for (qint16 protocol : {qint16(0), qint16(1)}) {
            for (const DeviceModel *m = models::begin(); m != models::end(); ++m) {
                const char *name = protocol == 0 ? m->offlineNameP0 : m->offlineNameP1;
                if (name)
                    out.append({name, m->code, protocol});
            }
        }
        return out;
    }();
    return list;
}

// The button's text is compared with these strings to tell whether a port is open, so every
// setText and every comparison must use the same constants.
const QString kConnect = QStringLiteral("Connect");
const QString kDisconnect = QStringLiteral("Disconnect");

// Status messages are dropped when no main window exists.
void showStatus(const QString &text)
{
    if (MainWindow_ptr)
        MainWindow_ptr->statusBar()->showMessage(text);
}

} // namespace

Connect_com_port::Connect_com_port(QWidget *parent) : QDialog(parent), ui(new Ui::Connect_com_port)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Command &c = Command::instance();
    // Only the production account may talk to a detector at another address.
    if (c.login_name == login_creator && c.login_password == pass_creator) {
        ui->spinBoxModbusAddress->show();
    } else {
        ui->spinBoxModbusAddress->hide();
        // Other accounts always use address 255. It is set before the spin box is filled, so the
        // hidden box holds 255 too.
        c.modbus_address = 255;
    }
    {
        // The blocker keeps setValue from firing the valueChanged slot, which would write the same
        // value back into Command.
        const QSignalBlocker block(ui->spinBoxModbusAddress);
        ui->spinBoxModbusAddress->setValue(c.modbus_address);
    }

    // Reopening the dialog on an open port restores the Disconnect state. The stored port name is
    // selected, or typed in as edit text when the rescanned list no longer has it.
    if (c.port.isOpen()) {
        ui->Button_connect->setText(kDisconnect);
        ui->Button_Rescan->setEnabled(false);
        fillPorts();
        const int index = ui->cb_Com->findText(c.port_name);
        if (index >= 0)
            ui->cb_Com->setCurrentIndex(index);
        else
            ui->cb_Com->setEditText(c.port_name);
    } else {
        // With no open port, the first scanned port becomes the port to open, or an empty name
        // when none is found. A stale device code is cleared.
        fillPorts();
        c.port_name = ui->cb_Com->currentText();
        c.device_code = 0;
    }

    // The port list is editable: a typed name (a /dev/serial/by-id path, a
    // pseudo-terminal) becomes the port to open.
    connect(ui->cb_Com, &QComboBox::editTextChanged, this,
            [](const QString &text) { Command::instance().port_name = text; });
}

Connect_com_port::~Connect_com_port() { delete ui; }

QStringList Connect_com_port::offlineModelNames()
{
    QStringList names;
    for (const OfflineModel &m : offlineModels())
        names << QCoreApplication::translate("Connect_com_port", m.name);
    return names;
}

bool Connect_com_port::offlineModel(int index, quint16 &code, qint16 &protocol)
{
    if (index < 0 || index >= offlineModels().size())
        return false;
    code = offlineModels()[index].code;
    protocol = offlineModels()[index].protocol;
    return true;
}

void Connect_com_port::fillPorts()
{
    // Blocking signals keeps clear() and addItem() from firing editTextChanged, which would
    // overwrite Command::port_name with each intermediate text.
    const QSignalBlocker block(ui->cb_Com);
    ui->cb_Com->clear();
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ui->cb_Com->addItem(info.portName());
}

void Connect_com_port::report(const QString &title, const QString &text, bool warning)
{
    if (warning)
        QMessageBox::warning(this, title, text);
    else
        QMessageBox::information(this, title, text);
    showStatus(text);
}

void Connect_com_port::on_Button_connect_clicked()
{
    Command &c = Command::instance();
    // Disconnect marks the line offline; Disable_main_function then closes the port and resets the
    // buttons.
    if (ui->Button_connect->text() == kDisconnect) {
        c.port_connected = 0;
        Disable_main_function();
        return;
    }

    // The wake-up and the model read block the window for up to a few
    // seconds on a detector that does not answer: say that it is working.
    DetectorSession::Result session;
    {
        // The BusyCursor lives only inside this block, so the busy indication ends before any
        // message box opens.
        BusyCursor busy(MainWindow_ptr ? MainWindow_ptr->statusBar() : nullptr, tr("Подключение..."));
        session = DetectorSession::open(c, c.port_name);
    }

    // Only Identified goes on to enable the main window. NotOpened, Silent and ExchangeFailed
    // return and leave the buttons as they were. Unidentified also resets them to the Connect
    // state.
    switch (session.outcome) {
    case DetectorSession::Outcome::NotOpened: {
        const QString text = tr("Не открывает COM port");
        QMessageBox::information(this, tr("Подключение"), text);
        // The status bar also says why, so the technician can act on it.
        showStatus(session.reason.isEmpty() ? text : text + QStringLiteral(": ") + session.reason);
        return;
    }
    case DetectorSession::Outcome::Silent:
        report(tr("Подключение"), tr("COM port устройство не отвечает на запросы"), true);
        return;
    case DetectorSession::Outcome::ExchangeFailed:
        report(tr("Подключение"), tr("Ошибка обмена данными с прибором"), true);
        return;
    case DetectorSession::Outcome::Unidentified:
        report(tr("Подключение"), tr("Прибор не опознан"), true);
        Disable_main_function();
        return;
    case DetectorSession::Outcome::Identified:
        break;
    }
    Enable_main_function();
}

void Connect_com_port::Enable_main_function()
{
    Command &c = Command::instance();
    // With no main window the model counts as unknown.
    const bool known = MainWindow_ptr ? MainWindow_ptr->Update_Dev(c.device_code) : false;
    if (known) {
        ui->Button_connect->setText(kDisconnect);
        ui->Button_Rescan->setEnabled(false);
        accept();
        return;
    }
    // This runs while the port is still open, because Disable_main_function closes c.port.
    deactivateDetector(c.port);
    report(tr("Подключение"), tr("Прибор не опознан"), true);
    Disable_main_function();
    c.port_connected = 0;
}

void Connect_com_port::Disable_main_function()
{
    Command &c = Command::instance();
    c.device_code = 0;
    ui->Button_connect->setText(kConnect);
    ui->Button_Rescan->setEnabled(true);
    c.port.close();
    // A closed line is offline on every path here (another port picked while
    // connected included): otherwise the transactions would reopen the old
    // line and talk to the detector on it.
    c.port_connected = 0;
}

void Connect_com_port::on_Button_Rescan_clicked()
{
    fillPorts();
    Command::instance().device_code = 0;
}

// Picking another port drops any current connection, so the next Connect opens the new name.
void Connect_com_port::on_cb_Com_activated(const QString &name)
{
    Command::instance().port_name = name;
    Disable_main_function();
}

void Connect_com_port::on_spinBoxModbusAddress_valueChanged(int value)
{
    Command::instance().modbus_address = qint16(value);
}

void Connect_com_port::on_Button_Out_clicked()
{
    const QStringList names = offlineModelNames();
    // Offline mode is offered only while no port is connected; the dialog closes either way. A
    // cancelled item dialog leaves ok false, and nothing is changed.
    if (ui->Button_connect->text() == kConnect) {
        bool ok = false;
        const Qt::WindowFlags flags = windowFlags() & ~(Qt::WindowContextHelpButtonHint
                                                       | Qt::WindowMinimizeButtonHint
                                                       | Qt::WindowMaximizeButtonHint);
        const QString chosen = QInputDialog::getItem(this, tr("Offline режим"), tr("Выберите имя устройства:"),
                                                     names, 0, false, &ok, flags);
        // The chosen text is mapped back to its position in the list. offlineModel then rejects an
        // index of -1.
        const int index = names.indexOf(chosen);
        quint16 code = 0;
        qint16 protocol = 0;
        if (ok && offlineModel(index, code, protocol)) {
            // The main window receives the code through Update_Dev. Without a main window the code
            // goes straight into Command. The layout is set in both cases.
            if (MainWindow_ptr)
                MainWindow_ptr->Update_Dev(code);
            else
                Command::instance().device_code = code;
            Command::instance().protocol_version = protocol;
        }
    }
    close();
}
