#!/usr/bin/env python3
"""The package managers' manifests that the build wrote beside the installer and the ZIP.

  manifest_test.py --package DIR --fields PackageFields.json

Every field that the formats' documentation marks required is there (winget manifest schema
1.28: the version, installer and default-locale files; Scoop's app manifest: version,
description, homepage, license, and the url and hash this package ships by), the identifier and
version have the forms the schema allows, every hash is the SHA-256 of the built file it names,
and the files named inside the ZIP (the nested installer, Scoop's extract_dir, bin, shortcut and
persisted language files) are in it. The check first runs over broken copies of the manifests,
each of which it must refuse for its own fault, so that a check that passes everything fails.
"""
import argparse
import copy
import hashlib
import json
import os
import re
import sys
import zipfile

import yaml

SCHEMA = "1.28.0"
# From the schema's definitions.
IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
VERSION = re.compile(r'^[^\\/:*?"<>|\x01-\x1f]+$')
LOCALE = re.compile(r'^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$')
URL = re.compile(r'^([Hh][Tt][Tt][Pp][Ss]?)://.+$')
SHA256 = re.compile(r'^[A-Fa-f0-9]{64}$')
MANIFEST_VERSION = re.compile(r'^\d{1,5}\.\d{1,5}\.\d{1,5}$')

REQUIRED = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                      "ShortDescription", "ManifestType", "ManifestVersion"],
}
REQUIRED_PER_INSTALLER = ["Architecture", "InstallerType", "InstallerUrl", "InstallerSha256"]
ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}
INSTALLER_TYPES = {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable", "font"}
UPGRADE_BEHAVIORS = {"install", "uninstallPrevious", "deny"}
# What resources/installer/Quillon.nsi takes (and tests/install/installer-test.sh runs).
NSIS_SWITCHES = {"/S", "/CurrentUser", "/AllUsers", "/D=<INSTALLPATH>"}
SCOOP_REQUIRED = ["version", "description", "homepage", "license", "url", "hash"]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def present(document, key):
    return isinstance(document, dict) and document.get(key) not in (None, "", [])


def built_file(package, url):
    """The built file an address names: its last part, in the package folder."""
    return os.path.join(package, url.rsplit("/", 1)[-1])


def check_common(errors, name, document, kind, fields):
    for key in REQUIRED[kind]:
        if not present(document, key):
            errors.append(f"{name}: required field {key} missing")
    if document.get("ManifestType") != kind:
        errors.append(f"{name}: ManifestType {document.get('ManifestType')!r}, not {kind!r}")
    if document.get("ManifestVersion") != SCHEMA or not MANIFEST_VERSION.match(str(document.get("ManifestVersion"))):
        errors.append(f"{name}: ManifestVersion {document.get('ManifestVersion')!r}, not {SCHEMA}")
    ident = str(document.get("PackageIdentifier", ""))
    if not IDENTIFIER.match(ident) or len(ident) > 128:
        errors.append(f"{name}: PackageIdentifier {ident!r} is not of the form Publisher.Package")
    if ident != fields["identifier"]:
        errors.append(f"{name}: PackageIdentifier {ident!r}, the build's is {fields['identifier']!r}")
    version = str(document.get("PackageVersion", ""))
    if not VERSION.match(version) or len(version) > 128:
        errors.append(f"{name}: PackageVersion {version!r} has a character the schema refuses")
    if version != fields["version"]:
        errors.append(f"{name}: PackageVersion {version!r}, the build's is {fields['version']!r}")


def check_installer_entry(errors, name, index, entry, root, package, zip_names):
    where = f"{name}: Installers[{index}]"
    merged = dict(root, **entry)  # root-level values are inherited
    for key in REQUIRED_PER_INSTALLER:
        if not present(merged, key):
            errors.append(f"{where}: required field {key} missing")
    if merged.get("Architecture") not in ARCHITECTURES:
        errors.append(f"{where}: Architecture {merged.get('Architecture')!r}")
    kind = merged.get("InstallerType")
    if kind not in INSTALLER_TYPES:
        errors.append(f"{where}: InstallerType {kind!r}")
    if merged.get("UpgradeBehavior") not in UPGRADE_BEHAVIORS:
        errors.append(f"{where}: UpgradeBehavior {merged.get('UpgradeBehavior')!r} (the upgrade behaviour is stated)")
    url = str(merged.get("InstallerUrl", ""))
    if not URL.match(url):
        errors.append(f"{where}: InstallerUrl {url!r} is no http(s) address")
    digest = str(merged.get("InstallerSha256", ""))
    target = built_file(package, url)
    if not SHA256.match(digest):
        errors.append(f"{where}: InstallerSha256 {digest!r} is no SHA-256")
    elif not os.path.isfile(target):
        errors.append(f"{where}: {url} names no built file ({target})")
    elif digest.lower() != sha256(target):
        errors.append(f"{where}: InstallerSha256 {digest} is not the hash of {target} ({sha256(target).upper()})")
    if kind == "nullsoft":
        switches = merged.get("InstallerSwitches") or {}
        for key in ("Silent", "SilentWithProgress"):
            if not switches.get(key):
                errors.append(f"{where}: InstallerSwitches.{key} missing")
        for key, value in switches.items():
            for switch in str(value).split():
                if switch not in NSIS_SWITCHES:
                    errors.append(f"{where}: InstallerSwitches.{key} {switch!r} is not a switch the installer takes")
        scope_switch = {"user": "/CurrentUser", "machine": "/AllUsers"}.get(merged.get("Scope"))
        if scope_switch is None or scope_switch not in str(switches.get("Custom", "")).split():
            errors.append(f"{where}: scope {merged.get('Scope')!r} without its switch in InstallerSwitches.Custom")
    if kind == "zip":
        if not present(merged, "NestedInstallerType"):
            errors.append(f"{where}: required field NestedInstallerType missing")
        files = merged.get("NestedInstallerFiles") or []
        if not files:
            errors.append(f"{where}: required field NestedInstallerFiles missing")
        for nested in files:
            path = str((nested or {}).get("RelativeFilePath", ""))
            if not path:
                errors.append(f"{where}: required field RelativeFilePath missing")
            elif path.replace("\\", "/") not in zip_names:
                errors.append(f"{where}: RelativeFilePath {path!r} is not in the ZIP")


def check_winget(package, fields, documents, zip_names):
    errors = []
    ident = fields["identifier"]
    version_name, installer_name = f"{ident}.yaml", f"{ident}.installer.yaml"
    version = documents.get(version_name)
    installer = documents.get(installer_name)
    locale_names = [n for n in documents if n.startswith(f"{ident}.locale.")]
    if version is None or installer is None or not locale_names:
        return [f"winget: the set needs {version_name}, {installer_name} and a locale file; has {sorted(documents)}"]
    check_common(errors, version_name, version, "version", fields)
    check_common(errors, installer_name, installer, "installer", fields)
    default_locale = version.get("DefaultLocale")
    if not LOCALE.match(str(default_locale)):
        errors.append(f"{version_name}: DefaultLocale {default_locale!r}")
    default_name = f"{ident}.locale.{default_locale}.yaml"
    locale = documents.get(default_name)
    if locale is None:
        errors.append(f"winget: no default-locale file {default_name}")
    else:
        check_common(errors, default_name, locale, "defaultLocale", fields)
        if locale.get("PackageLocale") != default_locale:
            errors.append(f"{default_name}: PackageLocale {locale.get('PackageLocale')!r}, the version file's "
                          f"DefaultLocale is {default_locale!r}")
        description = str(locale.get("ShortDescription", ""))
        if not 3 <= len(description) <= 256:
            errors.append(f"{default_name}: ShortDescription of {len(description)} characters (3 to 256)")
        if len(locale.get("Tags") or []) > 16:
            errors.append(f"{default_name}: more than 16 tags")
        for key in ("PackageUrl", "ReleaseNotesUrl"):
            if key in locale and not URL.match(str(locale[key])):
                errors.append(f"{default_name}: {key} {locale[key]!r} is no http(s) address")
    entries = installer.get("Installers") or []
    root = {k: v for k, v in installer.items() if k != "Installers"}
    kinds = set()
    for index, entry in enumerate(entries):
        check_installer_entry(errors, installer_name, index, entry or {}, root, package, zip_names)
        kinds.add(dict(root, **(entry or {})).get("InstallerType"))
    for kind in ("nullsoft", "zip"):
        if kind not in kinds:
            errors.append(f"{installer_name}: no {kind} installer")
    return errors


def check_scoop(package, fields, manifest, zip_names, zip_path):
    name = f"{fields['scoop_app']}.json"
    errors = []
    for key in SCOOP_REQUIRED:
        if not present(manifest, key):
            errors.append(f"{name}: required field {key} missing")
    if manifest.get("version") != fields["version"]:
        errors.append(f"{name}: version {manifest.get('version')!r}, the build's is {fields['version']!r}")
    url = str(manifest.get("url", ""))
    if not URL.match(url):
        errors.append(f"{name}: url {url!r} is no http(s) address")
    digest = str(manifest.get("hash", ""))
    if digest.startswith("sha256:"):
        digest = digest[len("sha256:"):]
    target = built_file(package, url)
    if os.path.abspath(target) != os.path.abspath(zip_path):
        errors.append(f"{name}: url {url!r} does not name the portable ZIP")
    if not SHA256.match(digest):
        errors.append(f"{name}: hash {manifest.get('hash')!r} is no SHA-256")
    elif os.path.isfile(target) and digest.lower() != sha256(target):
        errors.append(f"{name}: hash {digest} is not the hash of {target} ({sha256(target)})")
    folder = manifest.get("extract_dir", "")
    prefix = f"{folder}/" if folder else ""

    def in_app(path):
        return f"{prefix}{path}" in zip_names

    bins = manifest.get("bin")
    bins = [bins] if isinstance(bins, str) else (bins or [])
    if "Quillon.exe" not in bins:
        errors.append(f"{name}: bin does not name Quillon.exe")
    for path in bins:
        if not in_app(path):
            errors.append(f"{name}: bin {path!r} is not in the ZIP's {folder!r}")
    shortcuts = manifest.get("shortcuts") or []
    if not shortcuts:
        errors.append(f"{name}: no shortcut")
    for shortcut in shortcuts:
        if not isinstance(shortcut, list) or len(shortcut) < 2 or not in_app(shortcut[0]):
            errors.append(f"{name}: shortcut {shortcut!r} does not name a program in the ZIP with a name")
    persisted = manifest.get("persist") or []
    shipped = sorted(n[len(prefix):] for n in zip_names if n.startswith(prefix) and "/" not in n[len(prefix):]
                     and re.match(r"^Quillon_[^/]+\.ini$", n[len(prefix):]))
    for language in shipped:
        if language not in persisted:
            errors.append(f"{name}: persist leaves out the language file {language}")
    for path in persisted:
        if not in_app(path):
            errors.append(f"{name}: persist {path!r} is not in the ZIP (Scoop would make it a folder)")
    return errors


def check(package, fields, winget_docs, scoop_doc):
    version = fields["version"]
    zip_path = os.path.join(package, f"Quillon-{version}-portable.zip")
    with zipfile.ZipFile(zip_path) as z:
        zip_names = set(z.namelist())
    return check_winget(package, fields, winget_docs, zip_names) + check_scoop(package, fields, scoop_doc, zip_names,
                                                                              zip_path)


def load(package, fields):
    winget = os.path.join(package, "winget")
    docs = {}
    for name in sorted(os.listdir(winget)):
        with open(os.path.join(winget, name), encoding="utf-8") as f:
            docs[name] = yaml.safe_load(f)
    with open(os.path.join(package, "scoop", f"{fields['scoop_app']}.json"), encoding="utf-8") as f:
        scoop = json.load(f)
    return docs, scoop


# Broken copies: each a name, a change to the manifests and the fault its refusal must name.
def planted_faults(fields):
    ident = fields["identifier"]
    inst, loc, ver = f"{ident}.installer.yaml", f"{ident}.locale.en-US.yaml", f"{ident}.yaml"

    def wrong_hash(w, s):
        w[inst]["Installers"][0]["InstallerSha256"] = "0" * 64

    def wrong_zip_hash(w, s):
        w[inst]["Installers"][-1]["InstallerSha256"] = "AB" * 32

    def scoop_wrong_hash(w, s):
        s["hash"] = "1" * 64

    def drop(file, key):
        return lambda w, s: w[file].pop(key)

    def drop_installer_url(w, s):
        w[inst]["Installers"][0].pop("InstallerUrl")

    def drop_nested(w, s):
        w[inst]["Installers"][-1].pop("NestedInstallerFiles")

    def bad_identifier(w, s):
        for doc in w.values():
            doc["PackageIdentifier"] = "Quillon"

    def bad_version(w, s):
        w[ver]["PackageVersion"] = "1.0/0"

    def scoop_drop(key):
        return lambda w, s: s.pop(key)

    def unknown_switch(w, s):
        w[inst]["Installers"][0]["InstallerSwitches"]["Silent"] = "/quiet"

    def persist_missing(w, s):
        s["persist"] = s["persist"][:-1]

    return [
        ("wrong installer hash", wrong_hash, "InstallerSha256 0000"),
        ("wrong ZIP hash", wrong_zip_hash, "InstallerSha256 ABAB"),
        ("wrong Scoop hash", scoop_wrong_hash, "hash 1111"),
        ("no PackageName", drop(loc, "PackageName"), "required field PackageName missing"),
        ("no License", drop(loc, "License"), "required field License missing"),
        ("no ShortDescription", drop(loc, "ShortDescription"), "required field ShortDescription missing"),
        ("no Publisher", drop(loc, "Publisher"), "required field Publisher missing"),
        ("no DefaultLocale", drop(ver, "DefaultLocale"), "required field DefaultLocale missing"),
        ("no ManifestVersion", drop(inst, "ManifestVersion"), "required field ManifestVersion missing"),
        ("no InstallerUrl", drop_installer_url, "required field InstallerUrl missing"),
        ("no NestedInstallerFiles", drop_nested, "required field NestedInstallerFiles missing"),
        ("identifier of one part", bad_identifier, "not of the form Publisher.Package"),
        ("version with a slash", bad_version, "has a character the schema refuses"),
        ("silent switch the installer does not take", unknown_switch, "'/quiet' is not a switch"),
        ("Scoop without version", scoop_drop("version"), "required field version missing"),
        ("Scoop without license", scoop_drop("license"), "required field license missing"),
        ("Scoop without hash", scoop_drop("hash"), "required field hash missing"),
        ("Scoop keeping a language file out of persist", persist_missing, "persist leaves out the language file"),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--package", required=True)
    parser.add_argument("--fields", required=True)
    args = parser.parse_args()
    with open(args.fields, encoding="utf-8") as f:
        fields = json.load(f)
    winget_docs, scoop_doc = load(args.package, fields)
    failures = 0
    for name, change, fault in planted_faults(fields):
        w, s = copy.deepcopy(winget_docs), copy.deepcopy(scoop_doc)
        change(w, s)
        errors = check(args.package, fields, w, s)
        if any(fault in e for e in errors):
            print(f"ok: the check refuses a manifest with {name}")
        else:
            print(f"FAILED: a manifest with {name} was not refused for it ({errors or 'no fault found'})")
            failures += 1
    errors = check(args.package, fields, winget_docs, scoop_doc)
    for e in errors:
        print(f"FAILED: {e}")
    if not errors:
        print(f"ok: the winget set ({', '.join(sorted(winget_docs))}) and {fields['scoop_app']}.json of "
              f"{fields['version']} hold every required field and the built files' hashes")
    return 1 if failures or errors else 0


if __name__ == "__main__":
    sys.exit(main())
