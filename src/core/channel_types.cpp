/*
 * Builds the channel type selector's choices. typesFor uses the model's sensor type set, the
 * layout and the channel to pick which TypeIds to offer, and reads the record's display_format and
 * variant byte to pick the one it holds. offered then turns each id into a Choice from the
 * TypeDefs row of the same index. A record whose selected type is not among the offered ones gets
 * selected -1.
 */
#include "channel_types.h"

#include "channel_bits.h"

#include <QCoreApplication>

using namespace ChannelBits;

namespace ChannelTypes {

namespace {

// Each value indexes TypeDefs, so the enum and the table must keep the same order.
enum TypeId {
    TypeSingle, TypeDual, TypeOxygen, TypePid, TypeTk, TypeMipex, TypeCubic, TypeDynament,
    TypeBlrm, TypeBldm, TypeBias, TypeOxygen3, TypeOff, TypeOther,
    // Layout p0 items of the fixed-slot detectors, which store no variant.
    TypeSingleP0, TypeDualP0, TypeMipexP0, TypeOxygenOff
};

struct TypeDef
{
    const char *text;
    quint16 classBits;
    int variantBit; // -1: none
};

// The two Выкл rows differ: TypeOff stores no class bits, while TypeOxygenOff keeps ClassOxygen.
// TypeOxygen3 stores variant bit 0 (variant 1), which typesFor reads back as Кислород 3.
const TypeDef TypeDefs[] = {
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Одноканальный сенсор"), ClassElectrochemical, VariantSingle},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Двуканальный сенсор"), ClassElectrochemical, VariantDual},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Кислород"), ClassOxygen, -1},
    {"PID", ClassPid, -1},
    {"TK", ClassCatalytic, -1},
    {"MIPEX", ClassOptical, VariantMipex},
    {"CUBIC", ClassOptical, VariantCubic},
    {"DYNAMENT", ClassOptical, VariantDynament},
    {"BELEAD_BLRM", ClassOptical, VariantBeleadBlrm},
    {"BELEAD_BLDM", ClassOptical, VariantBeleadBldm},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Одноканальный сенсор Bias"), ClassElectrochemical, VariantBias},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Кислород 3"), ClassOxygen, 0},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Выкл"), 0, -1},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Другие газы"), 0, -1},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Одноканальный сенсор"), 0, -1},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Двуканальный сенсор"), ClassElectrochemical, -1},
    {"MIPEX", ClassOptical, -1},
    // The third slot of the fixed-slot detectors is always an oxygen channel.
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Выкл"), ClassOxygen, -1},
};

// The types offered and the one the record holds.
QVector<TypeId> typesFor(SensorTypeSet set, int layout, int channel, quint16 fmt, quint8 variant, TypeId *selected)
{
    // Index into makers by the lowest maker bit: variant 6 (bits 1 and 2) gives 1, and makers[1]
    // is TypeCubic. Without a maker bit it is -1, which selects TypeOff.
    const int maker = lowestVariant(variant);
    const TypeId makers[] = {TypeMipex, TypeCubic, TypeDynament, TypeBlrm, TypeBldm};
    const bool ec = fmt & ClassElectrochemical;
    *selected = TypeOff;
    switch (set) {
    case SensorTypeSet::None:
        return {};
    case SensorTypeSet::AnyPerChannel:
        // The tests run in order, so the first matching bit wins: variant 3 with the
        // electrochemical class is Single, not Dual. An electrochemical record with none of bits
        // 0-2 falls through to the class tests.
        if (ec && (variant & 1))
            *selected = TypeSingle;
        else if (ec && (variant & 2))
            *selected = TypeDual;
        else if (ec && (variant & 4))
            *selected = TypeBias;
        else if (fmt & ClassOxygen)
            *selected = variant == 0 ? TypeOxygen : (variant & 1) ? TypeOxygen3 : TypeOff;
        else if (fmt & ClassPid)
            *selected = TypePid;
        else if (fmt & ClassCatalytic)
            *selected = TypeTk;
        else if (fmt & ClassOptical)
            *selected = maker >= 0 ? makers[maker] : TypeOff;
        return {TypeSingle, TypeDual, TypeOxygen, TypePid, TypeTk, TypeMipex, TypeCubic, TypeDynament,
                TypeBlrm, TypeBldm, TypeBias, TypeOxygen3, TypeOff};
    case SensorTypeSet::OxygenOrOther:
        *selected = (fmt & ClassOxygen) ? TypeOxygen : TypeOther;
        return {TypeOther, TypeOxygen};
    case SensorTypeSet::FixedSlots:
    case SensorTypeSet::FixedSlotsSingleCatalytic:
        break;
    }
    const bool singleCatalytic = set == SensorTypeSet::FixedSlotsSingleCatalytic;
    // Only layout 1 reads the variant byte; every other layout takes the path below, where class
    // bits alone tell the types apart.
    if (layout == 1) {
        if (channel == 0 || channel == 1) {
            // Without a matching bit the selection stays TypeOff, which both lists offer. In the
            // single-catalytic set a dual record also shows as off.
            if (ec && (variant & 1))
                *selected = TypeSingle;
            else if (ec && (variant & 2) && !singleCatalytic)
                *selected = TypeDual;
            if (singleCatalytic)
                return {TypeSingle, TypeOff};
            return {TypeSingle, TypeDual, TypeOff};
        }
        if (channel == 2) {
            *selected = TypeOxygen;
            return {TypeOxygen, TypeOxygenOff};
        }
        if (channel == 3) {
            if (singleCatalytic) {
                *selected = (fmt & ClassCatalytic) ? TypeTk : TypeOff;
                return {TypeTk, TypeOff};
            }
            if (ec && (variant & 1))
                *selected = TypeSingle;
            else if (fmt & ClassPid)
                *selected = TypePid;
            else if (fmt & ClassCatalytic)
                *selected = TypeTk;
            else if (fmt & ClassOptical)
                *selected = maker >= 0 ? makers[maker] : TypeOff;
            return {TypeSingle, TypePid, TypeTk, TypeMipex, TypeCubic, TypeDynament, TypeBlrm, TypeBldm, TypeOff};
        }
        // Channels past 3 get no choices, and offered returns an empty list with selected -1.
        return {};
    }
    // With no variant stored here, the electrochemical class bit alone marks a dual sensor, since
    // TypeSingleP0 stores no class bits.
    if (channel == 0 || channel == 1) {
        *selected = ec ? TypeDualP0 : TypeSingleP0;
        return {TypeSingleP0, TypeDualP0};
    }
    if (channel == 2) {
        *selected = TypeOxygen;
        return {TypeOxygen};
    }
    // The class bits are tested as PID, catalytic, then optical; a record with none of them is
    // taken as single.
    if (channel == 3) {
        *selected = (fmt & ClassPid) ? TypePid
            : (fmt & ClassCatalytic) ? TypeTk
            : (fmt & ClassOptical) ? TypeMipexP0
                                   : TypeSingleP0;
        return {TypeSingleP0, TypePid, TypeTk, TypeMipexP0};
    }
    return {};
}

} // namespace

// Scans upward from bit 0, so the lowest set maker bit wins. Higher bits are ignored, and variant
// 0 gives -1.
int lowestVariant(quint8 variant)
{
    for (int bit = 0; bit <= VariantBeleadBldm; ++bit)
        if (variant & (1u << bit))
            return bit;
    return -1;
}

Offer offered(const DeviceModel &m, int layout, int channel, quint16 fmt, quint8 variant)
{
    TypeId selected = TypeOff;
    const QVector<TypeId> types = typesFor(m.pages.sensorTypes, layout, channel, fmt, variant, &selected);
    Offer offer;
    for (TypeId id : types) {
        const TypeDef &def = TypeDefs[id];
        // The selected id is matched while the list is built, so its index is its position among
        // the choices.
        if (id == selected)
            offer.selected = offer.choices.size();
        // A row with variantBit -1 stores variant 0; any other row stores the one bit it names.
        offer.choices.push_back({def.text, def.classBits, quint8(def.variantBit >= 0 ? 1u << def.variantBit : 0u)});
    }
    return offer;
}

} // namespace ChannelTypes
