// Wall-clock times of a time zone as instants, for fixing a page's clock and for the
// stored day texts (a day's local midnight as ISO-8601 UTC).

/** The zone's offset at an instant, in ms (local minus UTC). */
function zoneOffset(instant, zone) {
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    })
      .formatToParts(new Date(instant))
      .map((p) => [p.type, Number(p.value)]),
  );
  return Date.UTC(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, parts.second) - instant;
}

/** The instant of a wall-clock time in `zone` ("YYYY-MM-DD" and "HH:MM"). */
export function zonedInstant(dayKey, time, zone) {
  const [y, m, d] = dayKey.split('-').map(Number);
  const [hh, mm] = time.split(':').map(Number);
  const wall = Date.UTC(y, m - 1, d, hh, mm);
  let instant = wall - zoneOffset(wall, zone);
  instant = wall - zoneOffset(instant, zone);
  return new Date(instant);
}

/** The instant of local midnight of `dayKey` in `zone`, as stored ("...T22:00:00.000Z"). */
export const storedDay = (dayKey, zone) => zonedInstant(dayKey, '00:00', zone).toISOString();
