// The device configuration file: a detector's complete configuration saved
// from the device image to the PC and loaded back into it, so that a
// technician can back up a detector before service, restore it, or clone it
// to another unit of the same model.
//
// The file is a hex-line file of 20 bytes per line holding, in the register
// layout of the detector's protocol, the device-level block, the menu
// language with its two following bytes, and the channel records in use
// (under the first protocol followed, for models 420, 421 and 430, by each
// channel's zero table). Live values (status words, concentrations) are saved
// as zero. There is no header: a file is recognised by its exact size, which
// depends on the protocol and the model.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

struct DeviceImage;
class JobUi;

class ConfigFile
{
    Q_DECLARE_TR_FUNCTIONS(ConfigFile)
public:
    ConfigFile(DeviceImage &image, JobUi &ui) : m_image(image), m_ui(ui) {}

    // The largest block: ten channels of the second protocol.
    static constexpr int kMaxBlockSize = 112 + 10 * 420;
    static constexpr unsigned kBytesPerLine = 20;

    // Saves the image to file_config_out. False, after a message, when the
    // file cannot be opened or not every line reached it. Under a protocol
    // other than 0 and 1 the file is left empty.
    bool Write_config();

    // Loads file_config_in into the image. False, after a message, when the
    // file cannot be opened, has not the size this model's file has, or does
    // not decode to exactly its block; false without a message when the
    // operator cancels. The image changes only when true is returned, and
    // its archive addresses never change; a load sets bit 5 of
    // device_options. Callers write the image to the detector only after true.
    bool Read_config();

    // The bytes of the file Write_config() writes for `image`, made in
    // memory (the service history's configuration snapshots). Empty under a
    // protocol other than 0 and 1.
    static QByteArray content(const DeviceImage &image);

    // Bytes of the block the writer produces for the image as it is now.
    static int blockSize(const DeviceImage &image);
    // Size in bytes of the text file holding a block of `block` bytes.
    static qint64 fileSizeOfBlock(int block);
    // The block size and file size a load accepts for a protocol and model;
    // 0 where no configuration file fits.
    static int acceptedBlockSize(int protocol_version, quint16 device_code);
    static qint64 acceptedFileSize(int protocol_version, quint16 device_code);

    QString file_config_in;
    QString file_config_out;

private:
    // Assembles the block of `image` into `block`; returns its size.
    static int assemble(const DeviceImage &image, quint8 *block);

    DeviceImage &m_image;
    JobUi &m_ui;
};
