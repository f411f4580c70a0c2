#!/usr/bin/python3
"""Reads a cluster through Debian's Kubernetes client (python3-kubernetes) with the
configuration KUBECONFIG names, as a user's own program would.

  kube_client.py nodes|namespaces|pods|version

Prints one line per object ("NAME STATUS VERSION" for nodes); an answer of the API
server that is an error prints "error CODE REASON" and exits 3. The client keeps its
own refresh of an expired id-token and writes the new tokens back to the file.
"""
import json
import os
import sys

from kubernetes import client, config
from kubernetes.client.rest import ApiException


def main(what):
    config.load_kube_config(config_file=os.environ["KUBECONFIG"], persist_config=True)
    core = client.CoreV1Api()
    try:
        if what == "nodes":
            for node in core.list_node().items:
                ready = [c.status for c in node.status.conditions if c.type == "Ready"]
                status = "Ready" if ready == ["True"] else "NotReady"
                print(node.metadata.name, status, node.status.node_info.kubelet_version)
        elif what == "namespaces":
            for ns in core.list_namespace().items:
                print(ns.metadata.name, ns.status.phase)
        elif what == "pods":
            for pod in core.list_pod_for_all_namespaces().items:
                print(pod.metadata.namespace, pod.metadata.name)
        elif what == "version":
            print(client.VersionApi().get_code().git_version)
        else:
            print("unknown request " + what, file=sys.stderr)
            return 2
    except ApiException as e:
        reason = e.reason
        try:
            reason = json.loads(e.body).get("reason", reason)
        except (TypeError, ValueError):
            pass
        print("error", e.status, reason)
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "nodes"))
