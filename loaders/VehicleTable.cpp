/*
 * Builds the vehicle table from JSON, checking each value as it is read. Load parses the file and
 * hands the root to FromJson, which fills one vehicle at a time, then the upgrade steps. Figures
 * and colours are appended in the same pass, so one index serves both lists. Rules that span
 * several values, such as axle layout or rising gear targets, are checked once those values have
 * been read.
 */
#include "loaders/VehicleTable.h"

#include <algorithm>

#include "loaders/JsonField.h"

namespace game {

// Gives the passenger count as loaded. A negative or too large number gives 0, and so does any
// number while the table is still empty.
int VehicleTable::SeatedFigures(int vehicle) const {
    if (vehicle < 0 || vehicle >= static_cast<int>(figures.vehicles.size())) return 0;
    return figures.vehicles[static_cast<std::size_t>(vehicle)].passengers;
}

VehicleTable VehicleTable::Load(const std::string& file) {
    const nlohmann::json doc = JsonField::ParseFile(file);
    // The field is given the address of doc, which outlives the call because FromJson returns a
    // finished table by value.
    return FromJson(JsonField(file, "", &doc));
}

VehicleTable VehicleTable::FromJson(const JsonField& root) {
    VehicleTable t;
    root.AllowOnly({"vehicles", "upgrades"});
    // The count must be exactly kVehicles: a vehicle's number is its place in this list, and the
    // school bus is recognised by that place alone.
    const auto list = root["vehicles"].Array(kVehicles, kVehicles);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonField& v = list[i];
        const bool school = static_cast<int>(i) == kSchoolBus;
        v.AllowOnly({"name", "kind", "passengers", "price", "showroom", "colour", "body", "wheels", "limits",
                     "handling", "gears"});
        VehicleFigures::Vehicle out;
        // s refers to the design inside out, so the physics values below land in out directly and
        // are stored with it when it is appended.
        platform::VehicleDesign& s = out.spec;
        s.name = v["name"].String();
        out.kind = v["kind"].String();
        out.passengers = v["passengers"].Int(1, 120);
        // The school bus is never sold; the showroom buses all carry a price and their bars.
        if (!school || v.Has("price")) out.price = v["price"].Int(0, 10000000);
        // The school bus may leave out its price and bars and then keeps the defaults of
        // VehicleFigures::Vehicle; if it does give them, they pass the same checks as for the
        // other buses.
        if (!school || v.Has("showroom")) {
            const JsonField bars = v["showroom"];
            bars.AllowOnly({"acceleration", "suspension", "brake", "power"});
            out.acceleration = bars["acceleration"].Float(0.0f, 1.0f);
            out.suspension = bars["suspension"].Float(0.0f, 1.0f);
            out.brake = bars["brake"].Float(0.0f, 1.0f);
            out.power = bars["power"].Float(0.0f, 1.0f);
        }
        const JsonField colour = v["colour"];
        const std::vector<float> rgb = colour.Floats(3, 3, 0.0f, 1.0f);
        // The file gives three channels; alpha is fixed at 1, so bodies are opaque.
        t.colours.push_back({rgb[0], rgb[1], rgb[2], 1.0f});

        const JsonField body = v["body"];
        body.AllowOnly({"length", "width", "height", "mass", "ground_clearance", "centre_of_mass_height"});
        s.length = body["length"].Float(6.0f, 20.0f);
        // Two ways of reading alternate from here on. A field fetched with [] has no fallback and
        // must be in the file, while the form that takes a name also takes the value to keep when
        // the field is absent, mostly the design's own default.
        s.width = body.Float("width", s.width, 2.0f, 2.6f);
        s.height = body.Float("height", s.height, 2.0f, 4.5f);
        s.mass = body["mass"].Float(3000.0f, 30000.0f);
        s.groundClearance = body.Float("ground_clearance", s.groundClearance, 0.15f, 0.6f);
        s.centerOfMassHeight = body.Float("centre_of_mass_height", s.centerOfMassHeight, 0.5f, 2.0f);

        const JsonField wheels = v["wheels"];
        wheels.AllowOnly(
            {"wheelbase", "front_overhang", "rear_axles", "rear_axle_spacing", "track", "radius"});
        s.wheelbase = wheels["wheelbase"].Float(3.0f, 12.0f);
        s.frontOverhang = wheels["front_overhang"].Float(0.8f, 4.0f);
        // Without this field the bus has one rear axle, and the spacing below falls back to 0.
        s.rearAxles = wheels.Int("rear_axles", 1, 1, 2);
        s.rearAxleSpacing = wheels.Float("rear_axle_spacing", 0.0f, 0.0f, 3.0f);
        s.track = wheels.Float("track", s.track, 1.6f, 2.3f);
        s.wheelRadius = wheels.Float("radius", s.wheelRadius, 0.35f, 0.7f);
        // From the nose backwards, overhang, wheelbase and rear spacing give the place of the last
        // axle, which must lie inside the body. With 2.5 + 6.0 + 1.3 = 9.8, a length of 12 passes
        // and one of 9.8 fails.
        if (s.frontOverhang + s.wheelbase + s.rearAxleSpacing >= s.length)
            wheels.Fail(
                "expected front_overhang + wheelbase + rear_axle_spacing shorter than the body length " +
                std::to_string(s.length));

        const JsonField limits = v["limits"];
        limits.AllowOnly(
            {"top_speed_kmh", "reverse_kmh", "brake_force_n", "drive_force_kn", "handbrake_force_n"});
        s.maxSpeedForward = limits["top_speed_kmh"].Float(20.0f, 160.0f);
        s.maxSpeedReverse = limits.Float("reverse_kmh", s.maxSpeedReverse, 3.0f, 30.0f);
        // Units differ within this group: the two brake forces are in newtons, the drive force in
        // kilonewtons, as the key names say. The ranges follow those units.
        s.maxBrakeForce = limits["brake_force_n"].Float(5000.0f, 400000.0f);
        s.maxDriveForce = limits["drive_force_kn"].Float(2.0f, 100.0f);
        s.handbrakeForce = limits.Float("handbrake_force_n", s.handbrakeForce, 5000.0f, 400000.0f);

        // The whole group is optional, and so is each field in it; whatever is left out keeps the
        // design's default.
        if (v.Has("handling")) {
            const JsonField h = v["handling"];
            h.AllowOnly({"max_steer_angle", "max_cornering_acceleration", "steer_rate",
                         "suspension_frequency", "suspension_damping_ratio", "tyre_grip", "drag_area"});
            s.maxSteerAngle = h.Float("max_steer_angle", s.maxSteerAngle, 15.0f, 60.0f);
            s.maxCorneringAcceleration =
                h.Float("max_cornering_acceleration", s.maxCorneringAcceleration, 1.0f, 10.0f);
            s.steerRate = h.Float("steer_rate", s.steerRate, 0.3f, 10.0f);
            s.suspensionFrequency = h.Float("suspension_frequency", s.suspensionFrequency, 0.5f, 4.0f);
            s.suspensionDampingRatio =
                h.Float("suspension_damping_ratio", s.suspensionDampingRatio, 0.1f, 1.5f);
            s.tyreGrip = h.Float("tyre_grip", s.tyreGrip, 0.3f, 2.0f);
            s.dragArea = h.Float("drag_area", s.dragArea, 1.0f, 15.0f);
        }

        const JsonField gears = v["gears"];
        gears.AllowOnly({"target_speeds", "forward_delay", "reverse_delay"});
        const JsonField targets = gears["target_speeds"];
        out.targetSpeedForGear = targets.Floats(1, 8, 1.0f, 1000.0f);
        // is_sorted alone lets equal neighbours through, so adjacent_find looks for them: 20, 40,
        // 40 is sorted but still fails, while 20, 40, 60 passes.
        if (!std::is_sorted(out.targetSpeedForGear.begin(), out.targetSpeedForGear.end()) ||
            std::adjacent_find(out.targetSpeedForGear.begin(), out.targetSpeedForGear.end()) !=
                out.targetSpeedForGear.end())
            targets.Fail("expected rising gear targets");
        out.gearShiftingForwardDelay = gears.Float("forward_delay", out.gearShiftingForwardDelay, 0.0f, 3.0f);
        out.gearShiftingReverseDelay = gears.Float("reverse_delay", out.gearShiftingReverseDelay, 0.0f, 5.0f);
        // Appended only when complete, since push_back stores a copy and later changes to out or s
        // would not reach the table.
        t.figures.vehicles.push_back(out);
    }
    // Checked after the loop but reported against the first vehicle's price field, which is
    // certain to exist because only the school bus may omit it.
    if (t.figures.vehicles[0].price != 0)
        list[0]["price"].Fail("expected 0 (the first bus is owned from the start)");

    const JsonField up = root["upgrades"];
    up.AllowOnly({"costs", "acceleration_factor", "brake_factor", "power_factor", "suspension_factor"});
    const JsonField costs = up["costs"];
    t.figures.upgradeCosts = costs.Ints(4, 4, 1, 10000000);
    // Rejects a step that is cheaper than the one before it, such as 500 followed by 400.
    if (!std::is_sorted(t.figures.upgradeCosts.begin(), t.figures.upgradeCosts.end()))
        costs.Fail("expected rising costs");
    t.figures.acceleration_upgradeFactor = up["acceleration_factor"].Float(0.0f, 100.0f);
    t.figures.brake_upgradeFactor = up["brake_factor"].Float(0.0f, 100000.0f);
    t.figures.power_upgradeFactor = up["power_factor"].Float(0.0f, 100.0f);
    // Of the four factors only this one may be missing; it then keeps the default already in the
    // figures.
    t.figures.suspension_upgradeFactor =
        up.Float("suspension_factor", t.figures.suspension_upgradeFactor, 0.0f, 1.0f);
    return t;
}

}  // namespace game
