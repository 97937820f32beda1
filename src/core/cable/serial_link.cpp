/*
 * Maps the serial error numbers declared in the header to their English descriptions. Any other
 * number, 0 included, gives an empty string.
 */
#include "core/cable/serial_link.h"

namespace orbelle::cable {

std::string serial_error_text(int error_number) {
    switch (error_number) {
    case error_port_not_open: return "Operation valid only when the port is open";
    case error_read_state: return "Could not read current state of the port";
    case error_set_rate: return "Could not set port to specified baud rate";
    case error_port_lost: return "The port is no longer available";
    case error_port_in_use: return "The port is in use by another program";
    default: return {};
    }
}

}  // namespace orbelle::cable
