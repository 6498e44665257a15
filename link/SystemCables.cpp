// The system's cables: what libusb lists of TI's USB devices (a calculator's
// own USB port, or a SilverLink), matched against the user's choices.

#include "CableFactory.h"
#include "ChooseDevice.h"

namespace calclink {

namespace {

// Ports are numbered from 1 in list order. The list is freed whenever the library handed one back,
// and a failed call yields no devices.
std::vector<Listed> listDevices()
{
    CableDeviceInfo* array = nullptr;
    int count = 0;
    std::vector<Listed> devices;
    if (ticables_get_usb_device_info(&array, &count) == 0 && array) {
        for (int i = 0; i < count; ++i)
            devices.push_back({array[i], i + 1});
    }
    if (array)
        ticables_free_usb_device_info(array);
    return devices;
}

// Names for the models handled here; any other model takes the library's own string.
std::string calculatorName(CalcModel model)
{
    switch (model) {
    case CALC_TI83P:
        return "TI-83 Plus";
    case CALC_TI84P:
    case CALC_TI84P_USB:
        return "TI-84 Plus";
    case CALC_TI84PCE_USB:
        return "TI-84 Plus CE";
    case CALC_TI84PC_USB:
        return "TI-84 Plus C Silver Edition";
    case CALC_TI83PCE_USB:
        return "TI-83 Premium CE";
    case CALC_TI82A_USB:
        return "TI-82 Advanced";
    case CALC_TI84PT_USB:
        return "TI-84 Plus T";
    default:
        return ticalcs_model_to_string(model);
    }
}

}  // namespace

// USB devices are tried first unless a SilverLink is asked for: the first TI-84 Plus or TI-84 Plus
// CE the choice allows wins. Any other USB calculator is remembered, the last one seen, for the
// message if nothing is chosen.
Choice chooseDevice(const std::vector<Listed>& devices, const Options& options)
{
    std::string otherCalculator;  // a calculator listed that was not asked for or takes no enemies
    if (options.cable != CableChoice::SilverLink) {
        for (const Listed& d : devices) {
            if (d.info.family != CABLE_FAMILY_USB_TI8X)
                continue;
            const CalcModel model = ticalcs_device_info_to_model(&d.info);
            const bool wanted = (model == CALC_TI84P_USB &&
                                 (options.calc == CalcChoice::Auto || options.calc == CalcChoice::TI84Plus)) ||
                                (model == CALC_TI84PCE_USB &&
                                 (options.calc == CalcChoice::Auto || options.calc == CalcChoice::TI84PlusCE));
            if (wanted)
                return {Chosen{CABLE_USB, d.port, model, calculatorName(model)}, Failure::None, {}};
            otherCalculator = calculatorName(model);
        }
    }
    // A SilverLink is looked for unless USB is asked for or the TI-84 Plus CE is; the first one
    // listed is taken. Its model is the TI-83 Plus only when asked for, otherwise the TI-84 Plus,
    // and under Auto the name covers both.
    if (options.cable != CableChoice::Usb && options.calc != CalcChoice::TI84PlusCE) {
        for (const Listed& d : devices) {
            if (d.info.family != CABLE_FAMILY_DBUS)
                continue;
            const CalcModel model = options.calc == CalcChoice::TI83Plus ? CALC_TI83P : CALC_TI84P;
            const std::string name =
                options.calc == CalcChoice::Auto ? std::string("TI-83 Plus / TI-84 Plus") : calculatorName(model);
            return {Chosen{CABLE_SLV, d.port, model, name}, Failure::None, {}};
        }
    }
    // The second argument is true when a particular calculator was asked for.
    if (!otherCalculator.empty())
        return {std::nullopt, Failure::Unsupported,
                unsupported(otherCalculator, options.calc != CalcChoice::Auto).message};
    return {std::nullopt, Failure::NoCalculator, failed(Failure::NoCalculator, {}).message};
}

Found systemCable(const Options& options)
{
    const Choice choice = chooseDevice(listDevices(), options);
    if (!choice.chosen)
        return {std::nullopt, choice.failure, choice.message};
    const Chosen& c = *choice.chosen;
    // The listed port number is passed on as the cable's port.
    CableHandle* handle = ticables_handle_new(c.cable, static_cast<CablePort>(c.port));
    if (!handle)
        return {std::nullopt, Failure::LinkError, "The cable could not be set up."};
    return {Cable{handle, c.calc, c.calculator, true}, Failure::None, {}};
}

}  // namespace calclink
