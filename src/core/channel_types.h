// The sensor types a channel can be configured as: the choices the channel
// type selector of the settings page offers for a model, layout and channel,
// and which of them a channel record holds.
#pragma once

#include "device_models.h"

#include <QVector>
#include <QtGlobal>

namespace ChannelTypes {

// One choice: its text (untranslated, in the context
// "DeviceSetting_4_Window"), the class bit it stores in display_format and
// the variant bits it stores in sensor_config.
struct Choice
{
    const char *text;
    quint16 classBits;
    quint8 variant;
};

struct Offer
{
    QVector<Choice> choices;
    // Index in `choices` of the type the record holds (-1: none of them).
    int selected = -1;
};

// The choices for channel `channel` (0-based) of model `m` under `layout`,
// for a record holding display_format `fmt` and variant byte `variant`.
Offer offered(const DeviceModel &m, int layout, int channel, quint16 fmt, quint8 variant);

// Lowest set bit of the variant byte among the optical makers' bits 0..4, or -1.
int lowestVariant(quint8 variant);

} // namespace ChannelTypes
