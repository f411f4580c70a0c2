// Subnets in the Halden stand-in: the account's portable subnets, ordering one for a
// cluster, binding one, and the user-managed subnets a cluster carries.
#include "halden_route_kit.h"

#include <cstdlib>
#include <regex>

namespace kf::sandbox::halden {
namespace {

const model::VLAN* AccountVlan(const HaldenAccount& a, const std::string& id, std::string* dc = nullptr) {
  for (const auto& [where, list] : a.vlans)
    for (const auto& v : list)
      if (v.ID == id) {
        if (dc) *dc = where;
        return &v;
      }
  return nullptr;
}

void CreateClusterSubnet(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  std::string dc;
  const model::VLAN* vlan = AccountVlan(c.a, c.args[1], &dc);
  if (!vlan) {
    Fail(c.res, 404, "E0160", "The VLAN " + c.args[1] + " could not be found in your account.", "Provisioning",
         "Run 'cir kf vlans <location>' to list the VLANs of a location.");
    return;
  }
  std::string sizeText = c.req.get_param_value("size");
  int size = std::atoi(sizeText.c_str());
  if (size != 8 && size != 16 && size != 32 && size != 64 && size != 128) {
    BadRequest(c, "The subnet size must be 8, 16, 32, 64 or 128 addresses, not " + sizeText + ".", "E0161");
    return;
  }
  model::Subnet sub = MakePortableSubnet(c.a, vlan->ID, vlan->Type == "public", size, dc);
  sub.Properties.BoundCluster = hc->cluster.ID;
  c.a.subnets.push_back(sub);
  AttachSubnet(hc->cluster, sub.VLANID, ToClusterSubnet(sub, false));
  Send(c.res, 201, "{}");
}

void AddClusterSubnet(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  for (auto& s : c.a.subnets) {
    if (s.ID != c.args[1]) continue;
    if (!s.Properties.BoundCluster.empty()) {
      Fail(c.res, 409, "E0162", "The subnet " + s.ID + " is already bound to a cluster.", "Provisioning");
      return;
    }
    s.Properties.BoundCluster = hc->cluster.ID;
    AttachSubnet(hc->cluster, s.VLANID, ToClusterSubnet(s, false));
    return NoContent(c);
  }
  Fail(c.res, 404, "E0163", "The subnet " + c.args[1] + " could not be found in your account.", "Provisioning",
       "Run 'cir kf subnets' to list the portable subnets of your account.");
}

void GetUserSubnets(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  std::vector<model::VlanConfigField> out;
  for (const auto& v : hc->cluster.VLANs) {
    model::VlanConfigField f{v.ID, {}};
    for (const auto& s : v.Subnets)
      if (s.IsBYOIP) f.Subnets.push_back(s);
    if (!f.Subnets.empty()) out.push_back(f);
  }
  SendRecord(c.res, 200, out);
}

void AddUserSubnet(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::UserSubnet us;
  if (!DecodeBody(c, us)) return;
  static const std::regex cidr(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})/(\d{1,2}))");
  std::smatch m;
  bool ok = std::regex_match(us.CIDR, m, cidr);
  for (int i = 1; ok && i <= 4; ++i) ok = std::stoi(m[i]) <= 255;
  if (ok) ok = std::stoi(m[5]) >= 8 && std::stoi(m[5]) <= 30;
  if (!ok) {
    BadRequest(c, "The subnet CIDR " + us.CIDR + " is not valid.", "E0164");
    return;
  }
  const model::VLAN* vlan = AccountVlan(c.a, us.VLANID);
  if (!vlan || vlan->Type != "private") {
    BadRequest(c, "The VLAN " + us.VLANID + " is not a private VLAN of your account.", "E0165");
    return;
  }
  for (const auto& v : hc->cluster.VLANs)
    for (const auto& s : v.Subnets)
      if (s.CIDR == us.CIDR) {
        Fail(c.res, 409, "E0166", "The subnet " + us.CIDR + " is already bound to the cluster.", "Provisioning");
        return;
      }
  model::SubnetConfigField f;
  f.ID = std::to_string(1700000 + c.a.nextNumber++);
  f.CIDR = us.CIDR;
  f.IsPublic = false;
  f.IsBYOIP = true;
  AttachSubnet(hc->cluster, us.VLANID, f);
  Send(c.res, 201, "{}");
}

void RemoveUserSubnet(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  for (auto& v : hc->cluster.VLANs) {
    if (v.ID != c.args[2]) continue;
    for (auto it = v.Subnets.begin(); it != v.Subnets.end(); ++it) {
      if (it->IsBYOIP && (it->CIDR == c.args[1] || it->ID == c.args[1])) {
        v.Subnets.erase(it);
        if (v.Subnets.empty()) hc->cluster.VLANs.erase(hc->cluster.VLANs.begin() + (&v - hc->cluster.VLANs.data()));
        return NoContent(c);
      }
    }
  }
  Fail(c.res, 404, "E0167",
       "No user-managed subnet " + c.args[1] + " on VLAN " + c.args[2] + " is bound to the cluster.", "Provisioning");
}

}  // namespace

void AddSubnetRoutes(HaldenRoutes& r) {
  AddRoute(r, "GET", "subnets", [](Call& c) { SendRecord(c.res, 200, c.a.subnets); });
  AddRoute(r, "POST", "clusters/*/vlans/*", CreateClusterSubnet);
  AddRoute(r, "PUT", "clusters/*/subnets/*", AddClusterSubnet);
  AddRoute(r, "GET", "clusters/*/usersubnets", GetUserSubnets);
  AddRoute(r, "POST", "clusters/*/usersubnets", AddUserSubnet);
  AddRoute(r, "DELETE", "clusters/*/usersubnets/*/vlans/*", RemoveUserSubnet);
}

}  // namespace kf::sandbox::halden
