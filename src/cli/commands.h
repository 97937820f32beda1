#pragma once
// The verbs of orbelle-cli. Each takes the arguments after the verb and returns
// the exit code: 0 done, 1 the job failed (message on stderr), 2 wrong usage.
#include <string>
#include <vector>

namespace orbelle::cli {

using Args = std::vector<std::string>;

int dump_image(const Args& args);
int new_project_file(const Args& args);
int resave_project(const Args& args);
int resave_all_projects(const Args& args);
int project_images(const Args& args);
int print_project(const Args& args);
int simulate(const Args& args);
int write_card(const Args& args);
int check_project(const Args& args);
int diff_projects(const Args& args);
int verify_card(const Args& args);
int cable_identify(const Args& args);
int cable_send(const Args& args);
int cable_firmware(const Args& args);
int cable_remote(const Args& args);
int diagnose_file(const Args& args);
int diagnose_live(const Args& args);
int import_sound(const Args& args);
int loudness(const Args& args);

}  // namespace orbelle::cli
