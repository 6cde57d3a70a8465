#pragma once

// db6 update and db6 export --satellites-xml: tuning lists from receivers and scanners into a database,
// and a database's satellites out as satellites.xml.

#include <map>
#include <string>
#include <vector>

// update FILE SOURCE OUT [--position POS] [--plan N] [--name NAME] [--region NAME] [--prune]: `options`
// holds the options given, a flag (--prune) with an empty value. Exit status 0 with the report on standard
// output; 1 with the reason on standard error and nothing written.
int UpdateCommand(const std::vector<std::string>& args, const std::map<std::string, std::string, std::less<>>& options);

// export --satellites-xml FILE OUT ("-" for standard output).
int ExportSatellitesXmlCommand(const std::string& in, const std::string& out);
