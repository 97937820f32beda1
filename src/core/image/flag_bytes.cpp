// Header and flag bytes CV4..CV9, CV470..CV473.
#include "core/image/build_steps.h"

namespace orbelle::image_detail {

namespace {
constexpr int image_format = 2;
// Version of the configuration program that builds the image (1.60).
constexpr int program_version_major = 1;
constexpr int program_version_minor = 6;
constexpr int program_version_sub = 0;

constexpr std::array<int, 10> flag_byte_cvs{4, 5, 6, 7, 8, 9, 470, 471, 472, 473};
}  // namespace

void write_header(ImageBuild& b) {
    b.out.put_byte(0, image_format);
    b.out.put_byte(1, program_version_major);
    b.out.put_byte(2, program_version_minor);
    b.out.put_byte(3, program_version_sub);
}

void write_flag_bytes(ImageBuild& b) {
    const Project& p = b.project;
    for (int cv : flag_byte_cvs) put_flag_table_bits(b, cv);

    for (const OptionBit& bit : option_bits)
        if (p.option(bit.group) == bit.button) b.out.set_bit(bit.cv, bit.bit, true);

    const ModeBits mode = mode_bits(p.operating_mode);
    b.out.set_bit(4, 0, mode.cv4_not_analog);
    b.out.set_bit(4, 1, mode.cv4_mix);
    b.out.set_bit(472, 2, mode.cv472_dmv);
    b.out.set_bit(472, 6, mode.cv472_ruror);
    // In the two DMV modes the emergency brake light stays off whatever the box says.
    if (p.mode().dmv) b.out.set_bit(472, 1, false);
}

}  // namespace orbelle::image_detail
