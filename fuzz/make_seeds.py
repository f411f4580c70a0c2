#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/ from our own test data.

Run again after changing a target's input layout (the record selector byte of
api_records follows the order of its decoder table). Keep out of the seeds every
input known to crash today's code: the fixes and their inputs come in separately.
"""
import base64
import io
import json
import os
import shutil
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def b64url(text):
    return base64.urlsafe_b64encode(text.encode()).decode()


def token(kind, claims):
    return kind + " " + b64url('{"alg":"HS256","typ":"JWT"}') + "." + b64url(json.dumps(claims)) + ".c2ln"


CLUSTER = {
    "id": "c1f2", "name": "mycluster", "region": "us-south", "dataCenter": "dal10", "location": "Dallas",
    "serverURL": "https://c1.orvex.example:31000", "state": "normal", "createdDate": "2017-08-01T10:00:00+0000",
    "modifiedDate": "2017-08-02T10:00:00+0000", "workerCount": 3, "isPaid": True, "masterKubeVersion": "1.9.3",
    "targetVersion": "", "ingressHostname": "mycluster.us-south.containers.orvex.example",
    "ingressSecretName": "mycluster", "logOrg": "", "logOrgName": "", "logSpace": "", "logSpaceName": "",
    "addons": [{"name": "dashboard", "enabled": True}],
    "vlans": [{"id": "1502175", "subnets": [{"id": "s1", "ips": ["10.0.0.1"], "is_public": True,
                                            "is_byoip": False, "cidr": "10.0.0.0/29"}]}],
}
WORKER = {
    "id": "kube-dal10-c1f2-w1", "state": "normal", "status": "Ready", "privateVlan": "1502175",
    "publicVlan": "1502173", "privateIP": "10.0.0.5", "publicIP": "169.0.0.5", "machineType": "u1c.2x4",
    "errorMessage": "", "isolation": "public", "kubeVersion": "1.9.3", "targetVersion": "",
}
ALB = {"albID": "private-cr1-alb1", "clusterID": "c1f2", "name": "", "albType": "private", "enable": True,
       "state": "enabled", "createdDate": "", "numOfInstances": "2", "resize": False, "albip": "",
       "location": "dal10"}

# Order as in the decoder table of api_records_fuzz.cpp.
RECORDS = [
    ("clusters", [CLUSTER, {"IsPaid": True, "NAME": "c2", "workercount": 1, "unexpected": {"a": 1}}]),
    ("cluster", CLUSTER),
    ("workers", [WORKER]),
    ("worker", WORKER),
    ("kube_versions", [{"major": 1, "minor": 9, "patch": 11, "default": False},
                       {"major": 1, "minor": 10, "patch": 0, "default": True}]),
    ("machine_types", [{"name": "u1c.2x4", "memory": "4GB", "networkSpeed": "1000Mbps", "cores": "2",
                        "os": "UBUNTU_16_64", "serverType": "virtual", "storage": "25GB",
                        "secondaryStorage": "100GB", "deprecated": False}]),
    ("vlans", [{"id": "1502175", "type": "private",
                "properties": {"name": "", "note": "", "primary_router": "bcr01a.dal10", "vlan_number": "1292",
                               "vlan_type": "standard", "location": "dal10"}}]),
    ("subnets", [{"id": "s1", "type": "portable", "vlan_id": "1502175", "ip_addresses": ["10.0.0.1", "10.0.0.2"],
                  "properties": {"cidr": "29", "network_identifier": "10.0.0.0", "note": "", "subnet_type": "primary",
                                 "display_label": "", "gateway": "10.0.0.1", "bound_cluster": "c1f2"}}]),
    ("user_subnets", CLUSTER["vlans"]),
    ("bound_services", [{"servicename": "db", "serviceid": "s-1", "servicekeyname": "k", "namespace": "default"}]),
    ("bind_response", {"serviceInstanceGUID": "s-1", "namespaceID": "default", "secretName": "binding-db",
                       "binding": ""}),
    ("unbind_response", {"serviceKeyGUID": "k-1", "serviceKeyShouldBeDeleted": True}),
    ("dedicated", {"domain": "dedicated.orvex.example", "dnsIp": "10.1.1.1"}),
    ("logging_configs", [{"namespace": "ns", "loggingType": "syslog", "remoteLogServer": "logs.orvex.example",
                          "remoteLogPort": 514, "logSource": "namespaces", "logSourcePaths": ["/var/log"]}]),
    ("logging_config", {"id": "l1", "logSource": "worker", "remoteLogPort": 514, "logSourcePaths": ["/a"]}),
    ("namespace_config", {"namespace": "default"}),
    ("cluster_albs", {"id": "c1f2", "region": "us-south", "dataCenter": "dal10", "isPaid": True,
                      "ingressHostname": "h", "ingressSecretName": "s", "alb": [ALB]}),
    ("albs", [ALB]),
    ("alb", ALB),
    ("user_messages", [{"id": "m1", "message": "Maintenance on Sunday."}]),
    ("cirrane_config", {"uaa_url": "https://uaa.orvex.example", "cirrane_url": "https://halden.orvex.example",
                        "iam_url": "https://iam.orvex.example", "iam_issuer": "i", "iam_papurl": "p",
                        "iam_pdpurl": "d", "iam_client_id": "kf", "iam_client_secret": "x", "env_name": "prod",
                        "acct_url": "https://accounts.orvex.example"}),
    ("error_response", {"incidentID": "inc-1", "code": "E0001", "description": "Cluster <x> & co",
                        "recoveryCLI": "Run it again", "type": "General"}),
]

IAM = token("Bearer", {"iam_id": "IBMid-55", "account": {"bss": "b1", "ims": "778"}, "exp": 1501585200})
UAA = token("bearer", {"user_name": "ann", "email": "ann@orvex.example", "user_id": "u-1"})


def main():
    shutil.rmtree(os.path.join(HERE, "corpus"), ignore_errors=True)
    for i, (name, doc) in enumerate(RECORDS):
        write("api_records", name, bytes([i]) + json.dumps(doc, separators=(",", ":")).encode())

    cir = {"ConsoleEndpoint": "https://console.orvex.example", "Region": "us-south",
           "RegionID": "orvex:production:us-south", "IAMToken": IAM, "IAMRefreshToken": "r1",
           "Account": {"GUID": "a1", "Name": "Sandbox Account", "Owner": "ann"},
           "ResourceGroup": {"GUID": "g1", "Name": "default", "State": "ACTIVE", "Default": True, "QuotaID": "q"},
           "PluginRepos": [{"Name": "CIRRANE", "URL": "https://plugins.orvex.example"}],
           "Locale": "en_US", "Trace": "true", "ColorEnabled": "false", "HTTPTimeout": 60,
           "CheckCLIVersionDisabled": False, "UsageStatsDisabled": True}
    write("cir_config", "signed_in", json.dumps(cir, indent=2))
    write("cir_config", "folded_keys", '{"locale":"fr_FR","TRACE":"t","account":{"guid":"g"}}')
    write("cir_config", "wrong_type", '{"Locale":"de_DE","HTTPTimeout":"soon","Trace":"true","Account":{"GUID":"a1"}}')

    cf = {"ConfigVersion": 3, "Target": "https://api.orvex.example", "APIVersion": "2.92.0", "AccessToken": UAA,
          "RefreshToken": "r2", "SpaceFields": {"GUID": "space-guid-1", "Name": "dev", "AllowSSH": True},
          "OrganizationFields": {"GUID": "org-guid-1", "Name": "org",
                                 "QuotaDefinition": {"name": "q", "memory_limit": 1024}},
          "SSLDisabled": False, "PluginRepos": [{"Name": "CIRRANE", "URL": "https://plugins.orvex.example"}]}
    write("cf_config", "signed_in", json.dumps(cf, indent=2))
    write("cf_config", "old_version", '{"ConfigVersion":2,"Target":"https://api.x","APIVersion":"2.1"}')

    write("plugin_config", "settings", json.dumps({
        "api-kf-endpoint": "https://us-south.halden.orvex.example", "api-version": "v1",
        "api-skip-ssl-validation": False, "api-is-dedicated": "false", "latest-prod-version": "0.1.390",
        "latest-prod-version-checked": "2017-08-01T10:00:00+02:00", "user-messages": [{"id": "m1", "message": "x"}],
        "user-messages-expires-at": "2017-08-01T10:05:00Z"}, indent=2))
    write("plugin_config", "kinds", '{"zeta":"1","alpha":true,"mid":2.5,"gone":null,"a":[1,2,"3"],"b":{"k":"v"}}')

    write("yaml_config", "cluster", "name: mycluster\nlocation: dal10\nno-subnet: false\nmachine-type: u1c.2x4\n"
          "private-vlan: \"1502175\"\npublic-vlan: \"1502173\"\nhardware: shared\nworkerNum: 3\n"
          "kube-version: 1.9.3\n")
    write("yaml_config", "worker", "cluster: mycluster\nmachine-type: b1c.4x16\nworkerNum: 2\nhardware: dedicated\n")
    write("yaml_config", "wrong_types", "name: [a, b]\nno-subnet: maybe\nworkerNum: 1.5\n")

    for name, admin in (("user", False), ("admin", True)):
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
            top = "kubeConfig-" + name + "/"
            z.writestr(top, b"")
            z.writestr(top + "kube-config-dal10-mycluster.yml",
                       "apiVersion: v1\nclusters:\n- name: mycluster\n  cluster:\n"
                       "    certificate-authority: ca-dal10-mycluster.pem\n"
                       "    server: https://c1.orvex.example:31000\nkind: Config\n")
            z.writestr(top + "ca-dal10-mycluster.pem", "-----BEGIN CERTIFICATE-----\nAA==\n-----END CERTIFICATE-----\n")
            if admin:
                z.writestr(top + "admin.pem", "-----BEGIN CERTIFICATE-----\nAA==\n-----END CERTIFICATE-----\n")
        write("kube_config", name, buf.getvalue())

    write("cli_parse", "clusters_json", b"clusters\0--json")
    write("cli_parse", "create", b"cluster-create\0--name\0c1\0--location\0dal10\0--workers\0003\0--no-subnet")
    write("cli_parse", "worker_add", b"worker-add\0--cluster=c1\0--file\0w.yml\0-s\0--\0--extra")
    write("cli_parse", "help", b"help\0cluster-get")
    write("cli_parse", "command_help", b"cluster-rm\0-h")
    write("cli_parse", "unknown_flag", b"cluster-get\0--nope")
    write("cli_parse", "version", b"--version")

    tmpl = ("NAME:\n   {{.Name}} - {{.Description}}\n\nUSAGE:\n   {{.Usage}}\n"
            "{{with .Flags}}\nOPTIONS:\n{{range .}}   {{.}}\n{{end}}{{end}}")
    write("help_text", "command", tmpl.encode() + b"\0cluster-get\0cir kf cluster-get\0View a cluster.\0"
          b"0.1.390\0--cluster value\tThe cluster\0--json\tPrints JSON\0-s\tSilent")
    write("help_text", "app", b"{{.Name}} {{.Version}}\n{{range .Commands}}{{.}}\n{{end}}\0cirrane kf\0\0\0"
          b"1.0\0help, h\tShows help\0clusters\tList\0\xe4\xb8\xad\xe6\x96\x87\tunicode")

    write("format", "verbs", b"%s has %d workers: %v %q %t %#v %.2f %%\0\0name\1\x03\0\0\0\0\0\0\0\5a b c\4\1")
    write("format", "missing_extra", b"%s %d\0\0x\0\0y\0\0z")

    write("token_claims", "iam", IAM)
    write("token_claims", "uaa", UAA)
    write("token_claims", "unpadded", "Bearer a." + b64url('{"iam_id":"id"}').rstrip("=") + ".s")

    for i, stamp in enumerate(["2017-08-01T10:00:00+0000", "2017-07-30T08:00:00-0500", "2016-02-29T23:59:59+1400",
                               "not a date"]):
        write("humanize_date", "stamp%d" % i, stamp)


if __name__ == "__main__":
    main()
