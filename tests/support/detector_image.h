// A detector of a given model and layout in a fresh device image, installed
// as the program's link for the life of the object: channels on, in ppm with
// no decimals, unit coefficients 1 and the formula CH4. Header only, for the
// page tests, which install the Command their pages reach.
//
//   DetectorImage detector(420, 1);
//   detector.each(0, [](auto &ch) { ch.alarm_threshold_4 = 100; });
#pragma once

#include "command.h"

#include <QByteArray>
#include <cstring>
#include <memory>

struct DetectorImage
{
    std::unique_ptr<Command> cmd = std::make_unique<Command>();

    DetectorImage(quint16 code, int layout, int channels = 4)
    {
        cmd->device_code = code;
        cmd->protocol_version = qint16(layout);
        cmd->channel_count = quint16(channels);
        cmd->channel_off_code = code == 404 || code == 411 ? 7 : 170;
        cmd->device_time_unit_s = code == 411 ? 0.9375 : 1.0;
        for (int k = 0; k < 10; ++k) {
            each(k, [&](auto &ch) {
                ch.channel_page = qint16(k);
                ch.discreteness_display = 1;
                ch.discreteness_base = 1;
                ch.molecular_weight = 1.0f;
                ch.lel_coefficient = 1.0f;
                setFormula(ch, "CH4");
            });
        }
        Command::setInstance(cmd.get());
    }
    ~DetectorImage() { Command::setInstance(nullptr); }
    DetectorImage(const DetectorImage &) = delete;
    DetectorImage &operator=(const DetectorImage &) = delete;
    Command *operator->() { return cmd.get(); }
    Command &operator*() { return *cmd; }

    // Runs fn on channel record k of the layout in use.
    template <typename Fn>
    void each(int k, Fn fn)
    {
        if (cmd->protocol_version == 0)
            fn(cmd->p0.channel[k]);
        else
            fn(cmd->p1.channel[k]);
    }

    // Runs fn on the device record of the layout in use.
    template <typename Fn>
    void device(Fn fn)
    {
        if (cmd->protocol_version == 0)
            fn(cmd->p0.device);
        else
            fn(cmd->p1.device);
    }

    template <typename Record>
    static void setFormula(Record &ch, const char *formula)
    {
        std::memset(ch.gas_formula, 0, sizeof ch.gas_formula);
        std::strncpy(ch.gas_formula, formula, sizeof ch.gas_formula);
    }

    // Both layout areas as bytes, to see that something changed nothing.
    QByteArray image() const
    {
        return QByteArray(reinterpret_cast<const char *>(&cmd->p0), sizeof cmd->p0)
            + QByteArray(reinterpret_cast<const char *>(&cmd->p1), sizeof cmd->p1);
    }
};
