#!/usr/bin/env python3
"""Writes the package managers' manifests for the built installer and portable ZIP.

  package-manifests.py --fields PackageFields.json --installer SETUP.exe --zip PORTABLE.zip --out DIR

DIR/winget/ gets the multi-file winget manifest (version, installer and default-locale files),
DIR/scoop/ the Scoop app manifest. Hashes are the SHA-256 of the files given; the download
addresses are the fields' download_url followed by each file's name.
"""
import argparse
import hashlib
import json
import os
import sys
import zipfile

import yaml

WINGET_SCHEMA = "1.28.0"
LOCALE = "en-US"


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


class PlainDumper(yaml.SafeDumper):
    """Writes repeated values out in full: no anchors and aliases in a manifest."""

    def ignore_aliases(self, data):
        return True


def write_yaml(path, kind, document):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{WINGET_SCHEMA}.schema.json\n")
        yaml.dump(document, f, Dumper=PlainDumper, sort_keys=False, allow_unicode=True, default_flow_style=False, width=1000)


def portable_folder(zip_path):
    """The one folder at the ZIP's root that holds the program."""
    with zipfile.ZipFile(zip_path) as z:
        tops = {name.split("/", 1)[0] for name in z.namelist()}
        names = set(z.namelist())
    for top in sorted(tops):
        if f"{top}/Quillon.exe" in names:
            return top, sorted(n.split("/", 1)[1] for n in names if n.startswith(top + "/") and n.count("/") == 1
                               and n.startswith(f"{top}/Quillon_") and n.endswith(".ini"))
    sys.exit(f"package-manifests: no folder with Quillon.exe at the root of {zip_path}")


def winget_manifests(fields, installer, zip_path, portable, out):
    ident, version = fields["identifier"], fields["version"]
    folder, _ = portable
    base = fields["download_url"]
    common = {"PackageIdentifier": ident, "PackageVersion": version}
    switches = {"Silent": "/S", "SilentWithProgress": "/S", "InstallLocation": "/D=<INSTALLPATH>"}

    def nsis(scope, scope_switch):
        entry = {
            "Architecture": "x86",
            "InstallerType": "nullsoft",
            "Scope": scope,
            "InstallerUrl": base + os.path.basename(installer),
            "InstallerSha256": sha256(installer).upper(),
            "InstallModes": ["interactive", "silent", "silentWithProgress"],
            # What the NSIS installer takes: /S for no window at all (so no progress either),
            # /D= for the folder, and the scope's switch.
            "InstallerSwitches": dict(switches, Custom=scope_switch),
            # A new version installs over the old one, which keeps the user's language files.
            "UpgradeBehavior": "install",
            "AppsAndFeaturesEntries": [{"DisplayName": fields["name"], "Publisher": fields["publisher"],
                                        "DisplayVersion": version}],
        }
        if scope == "machine":
            entry["ElevationRequirement"] = "elevationRequired"
        return entry

    archive = {
        "Architecture": "x86",
        "InstallerType": "zip",
        "NestedInstallerType": "portable",
        "NestedInstallerFiles": [{"RelativeFilePath": f"{folder}\\Quillon.exe", "PortableCommandAlias": "quillon"}],
        "InstallerUrl": base + os.path.basename(zip_path),
        "InstallerSha256": sha256(zip_path).upper(),
        "UpgradeBehavior": "install",
    }
    installers = [nsis("user", "/CurrentUser"), nsis("machine", "/AllUsers"), archive]
    os.makedirs(out, exist_ok=True)
    write_yaml(os.path.join(out, f"{ident}.yaml"), "version",
               dict(common, DefaultLocale=LOCALE, ManifestType="version", ManifestVersion=WINGET_SCHEMA))
    write_yaml(os.path.join(out, f"{ident}.installer.yaml"), "installer",
               dict(common, Installers=installers,
                    ManifestType="installer", ManifestVersion=WINGET_SCHEMA))
    locale = dict(common, PackageLocale=LOCALE, Publisher=fields["publisher"], PackageName=fields["name"],
                  PackageUrl=fields["homepage"], License=fields["license"],
                  ShortDescription=fields["description"], Moniker=fields["scoop_app"], Tags=fields["tags"],
                  ReleaseNotesUrl=fields["release_notes_url"], ManifestType="defaultLocale",
                  ManifestVersion=WINGET_SCHEMA)
    write_yaml(os.path.join(out, f"{ident}.locale.{LOCALE}.yaml"), "defaultLocale", locale)


def scoop_manifest(fields, zip_path, portable, out):
    folder, languages = portable
    manifest = {
        "version": fields["version"],
        "description": fields["description"],
        "homepage": fields["homepage"],
        "license": fields["license"],
        "url": fields["download_url"] + os.path.basename(zip_path),
        "hash": sha256(zip_path),
        "extract_dir": folder,
        "bin": "Quillon.exe",
        "shortcuts": [["Quillon.exe", fields["name"]]],
        # The language files are the users' to edit (and fill themselves as the program runs):
        # an update keeps them rather than the new version's copies.
        "persist": languages,
    }
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, f"{fields['scoop_app']}.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(manifest, f, indent=4, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--fields", required=True)
    parser.add_argument("--installer", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.fields, encoding="utf-8") as f:
        package_fields = json.load(f)
    contents = portable_folder(args.zip)
    winget_manifests(package_fields, args.installer, args.zip, contents, os.path.join(args.out, "winget"))
    scoop_manifest(package_fields, args.zip, contents, os.path.join(args.out, "scoop"))
